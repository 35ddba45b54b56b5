#pragma once
// The game's follow camera: registers with the motor, follows each newly spawned player at its
// authored offset and shakes the camera on every hit the player takes (a new hit finishes the
// running shake first, so shakes never stack).
//
// The camera never enters geometry: after each follow step, when a solid collider on an obstacle
// layer lies between the target's pivot and the camera (or nearer the camera than the clearance),
// the camera is pulled in along that line to keep its clearance. Moving along the line through the
// pivot with the rotation untouched keeps the target where it was on screen; the follow step eases
// it back out once the way is clear.
//
// A won level frames the last tower that went down, its top where the player stood on screen, so
// the player sees it fall during the beat before the finish screen; the next spawn or level start
// follows the player again.
#include <array>
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "framework/camera/camera_manager.h"
#include "game/events/events_manager.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Corvane::Game::Camera {

class CameraManager : public Framework::Camera::CameraManager {
    PL_COMPONENT(CameraManager, Framework::Camera::CameraManager,
                 "Corvane.Game.Camera.CameraManager")
    PL_FIELDS(CameraManager, PL_FIELD(v3FollowingOffset), PL_FIELD(fObstacleClearance),
              PL_FIELD(fPivotHeight), PL_FIELD(lmObstacles, engine::FieldAs::LayerMask),
              PL_FIELD(bFrameLastTowerOnWin))
public:
    using PlayerCharacterController = LevelManagement::EventsManager::PlayerCharacterController;
    using EnemyTowerController = LevelManagement::EventsManager::EnemyTowerController;

    // Replaces the framework's offset (as an absolute offset) before the first frame.
    engine::Vector3 v3FollowingOffset{0.0f, 13.5f, -13.0f};
    // Room kept between the camera and any obstacle's surface (more than the near plane needs,
    // so a tower never fills the view edge to edge).
    float fObstacleClearance = 1.0f;
    // Height above the target's origin the camera's line of sight starts from.
    float fPivotHeight = 1.0f;
    // Layers whose solid colliders the camera keeps out of (triggers never count).
    std::uint32_t lmObstacles = (1u << 0) | (1u << 9) | (1u << 10) | (1u << 16);
    bool bFrameLastTowerOnWin = true;

    // Where the camera may stand on the line from `pivot` towards `wanted`: `wanted` itself when
    // nothing is in the way, else the point just short of the first obstacle's clearance (half
    // way to its surface when the pivot itself is within the clearance). Colliders holding the
    // pivot are the target's own and are skipped. Allocates nothing.
    engine::Vector3 ClearPosition(const engine::Vector3& pivot,
                                  const engine::Vector3& wanted) const;

    // The transform being framed for a won level, or null while the player is followed.
    engine::Transform* FramedTower() const { return bFramingWin ? trLastTower.get() : nullptr; }

    void OnPlayerSpawned(PlayerCharacterController* character);
    void OnPlayerGotDamageAtPoint(PlayerCharacterController* character, engine::Vector3 v3HitPoint);
    void OnEnemyTowerDie(EnemyTowerController* tower);
    void OnLevelStart(std::int32_t nLevel);
    void OnLevelComplete(std::int32_t nLevel);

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
    void OnLateUpdate() override;

private:
    void FollowPlayer();
    void FrameLastTower();

    // Ended on disable.
    engine::Connections connections;
    engine::Ref<engine::Transform> trPlayer;
    engine::Ref<engine::Transform> trLastTower;
    // The last tower reported down this level, found among the scene only when a win frames it.
    const void* pLastTowerDown = nullptr;
    bool bLevelWon = false;
    bool bFramingWin = false;
    static constexpr int kObstacleRoom = 32;
    mutable std::array<engine::Collider*, kObstacleRoom> obstacles{};
};

}  // namespace Corvane::Game::Camera
