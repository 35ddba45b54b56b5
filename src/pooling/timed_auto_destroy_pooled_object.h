#pragma once
// Gives a pooled effect back to the pool a fixed time of game time after each activation.
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace Corvane::Pooling {

class TimedAutoDestroyPooledObject : public engine::Component {
    PL_COMPONENT(TimedAutoDestroyPooledObject, engine::Component,
                 "Corvane.Pooling.TimedAutoDestroyPooledObject")
    PL_FIELDS(TimedAutoDestroyPooledObject, PL_FIELD(fDestroyAfterSecs))
public:
    // Name under which the release is scheduled.
    static constexpr const char* strReleaseObject = "ReleaseObject";

    float fDestroyAfterSecs = 3.0f;

    TimedAutoDestroyPooledObject();
    TimedAutoDestroyPooledObject(const TimedAutoDestroyPooledObject& other);

    // Schedules ReleaseObject fDestroyAfterSecs from now. A release still pending from an earlier
    // activation is withdrawn first, so it cannot pull the object back from its new user.
    void StartTimer();
    // Releases this object to the pool, without scale-down.
    void ReleaseObject();

protected:
    void OnEnable() override;
    // Disabling withdraws nothing: a scheduled release still runs at its time.
};

}  // namespace Corvane::Pooling
