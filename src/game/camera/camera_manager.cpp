/*
 * Feeds the framework's follow camera from the event hub: a spawn supplies the follow target, and
 * damage to the player shakes the camera's transform. Each lifecycle override runs the base
 * version first, and the subscriptions made at start last until the component is disabled. With no
 * motor or no hub, that registration or subscription is skipped.
 */
#include "game/camera/camera_manager.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "game/modules.h"
#include "game/utility/component_transform.h"

namespace Corvane::Game::Camera {

PL_REGISTER_COMPONENT(CameraManager);

void CameraManager::OnCreate() {
    Framework::Camera::CameraManager::OnCreate();
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance())
        motor->RegisterModule(this);
}

void CameraManager::OnStart() {
    Framework::Camera::CameraManager::OnStart();
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnPlayerSpawned, this, &CameraManager::OnPlayerSpawned);
        connections.Connect(hub->OnPlayerGotDamageAtPoint, this,
                            &CameraManager::OnPlayerGotDamageAtPoint);
    }
    // Comes after the base start, so nothing done there can override the authored offset.
    SetFollowOffsetAbsolute(v3FollowingOffset);
    SetFollowing(true);
}

void CameraManager::OnDisable() {
    Framework::Camera::CameraManager::OnDisable();
    connections.DisconnectAll();
}

void CameraManager::OnPlayerSpawned(PlayerCharacterController* character) {
    SetFollowTarget(Utility::TransformOfComponent(character));
}

// The player and the hit point are ignored: the shake is drawn from the same ranges wherever the
// hit lands.
void CameraManager::OnPlayerGotDamageAtPoint(PlayerCharacterController*, engine::Vector3) {
    engine::Camera* cam = camera.get();
    if (!cam)
        return;
    engine::Transform* tr = cam->transform();
    engine::tween::Complete(tr, false);
    const float duration = engine::Random::Range(kShakeDurationMin, kShakeDurationMax);
    const float strength = engine::Random::Range(kShakeStrengthMin, kShakeStrengthMax);
    const int vibrato = engine::Random::Range(kShakeVibratoMin, kShakeVibratoEnd);
    engine::tween::ShakePosition(tr, duration, strength, vibrato, kShakeRandomness, true);
}

}  // namespace Corvane::Game::Camera
