#pragma once
// The game's follow camera: registers with the motor, follows each newly spawned player at its
// authored offset and shakes the camera on every hit the player takes (a new hit finishes the
// running shake first, so shakes never stack).
#include "engine/content/fields.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "framework/camera/camera_manager.h"
#include "game/events/events_manager.h"

namespace Corvane::Game::Camera {

class CameraManager : public Framework::Camera::CameraManager {
    PL_COMPONENT(CameraManager, Framework::Camera::CameraManager,
                 "Corvane.Game.Camera.CameraManager")
    PL_FIELDS(CameraManager, PL_FIELD(v3FollowingOffset))
public:
    using PlayerCharacterController = LevelManagement::EventsManager::PlayerCharacterController;

    // Replaces the framework's offset (as an absolute offset) before the first frame.
    engine::Vector3 v3FollowingOffset{0.0f, 13.5f, -13.0f};

    void OnPlayerSpawned(PlayerCharacterController* character);
    void OnPlayerGotDamageAtPoint(PlayerCharacterController* character, engine::Vector3 v3HitPoint);

    // The shake a hit starts: duration in [0.25, 0.5] s, strength in [0.1, 0.2], vibrato 5..14.
    static constexpr float kShakeDurationMin = 0.25f;
    static constexpr float kShakeDurationMax = 0.5f;
    static constexpr float kShakeStrengthMin = 0.1f;
    static constexpr float kShakeStrengthMax = 0.2f;
    static constexpr int kShakeVibratoMin = 5;
    static constexpr int kShakeVibratoEnd = 15;  // exclusive
    static constexpr float kShakeRandomness = 90.0f;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    // Ended on disable.
    engine::Connections connections;
};

}  // namespace Corvane::Game::Camera
