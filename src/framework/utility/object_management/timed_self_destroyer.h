#pragma once
// Destroys its own object a fixed game time after it started counting; the non-pooled
// counterpart of the pool's timed release.
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace Corvane::Framework::Utility::ObjectManagement {

class TimedSelfDestroyer : public engine::Component {
    PL_COMPONENT(TimedSelfDestroyer, engine::Component,
                 "Corvane.Framework.Utility.ObjectManagement.TimedSelfDestroyer")
    PL_FIELDS(TimedSelfDestroyer, PL_FIELD(fDuration))
public:
    float fDuration = 3.0f;
    float fElapsed = 0.0f;

protected:
    void OnUpdate() override;
};

}  // namespace Corvane::Framework::Utility::ObjectManagement
