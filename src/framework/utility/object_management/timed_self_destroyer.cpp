#include "framework/utility/object_management/timed_self_destroyer.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace Corvane::Framework::Utility::ObjectManagement {

PL_REGISTER_COMPONENT(TimedSelfDestroyer);

void TimedSelfDestroyer::OnUpdate() {
    // Test before adding: the object goes in the first frame that starts at or past the duration.
    if (fElapsed >= fDuration)
        engine::Engine::Current().Destroy(gameObject());
    fElapsed += engine::Time::deltaTime();
}

}  // namespace Corvane::Framework::Utility::ObjectManagement
