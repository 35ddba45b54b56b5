#pragma once
// Runs a minion straight at its target tower on the ground plane (7.5 units/s, turning at
// 5 rad/s). The target is always handed over by the spawn loop; the minion never picks one.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Corvane::Framework::Level {
class EventsManager;
}
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class MinionCharacterController;

class MinionMovementController : public engine::Component {
    PL_COMPONENT(MinionMovementController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.MinionMovementController")
public:
    using EnemyTowerController = Building::EnemyTowerController;

    static constexpr const char* strLayerEnemyTower = "EnemyTower";
    // Fixed rates of the move-to-target routine.
    static constexpr float fRunSpeed = 7.5f;
    static constexpr float fTurnSpeed = 5.0f;  // radians per second
    static constexpr float fArrivalDistance = 0.1f;

    engine::Ref<MinionCharacterController> minionCharacterController;
    bool bIsMoving = false;
    float fLastDeltaTime = 0.0f;
    engine::Vector3 v3CurPosition{0.0f};
    engine::Vector3 v3PrevPosition{0.0f};
    engine::Vector3 v3Velocity{0.0f};
    engine::Ref<EnemyTowerController> enemyTowerTarget;
    engine::WaitForSeconds wfsOneSec{1.0f};
    std::int32_t nLayerEnemyTower = -1;
    std::uint32_t lmEnemyTower = 0;
    engine::RoutineHandle crMovement;

    void Init(MinionCharacterController* character);
    // True drops the minion to height 0; false stops the move-to-target routine.
    void SetMoving(bool b);
    bool IsMoving() const { return bIsMoving; }
    // Null is ignored.
    void SetTargetTower(EnemyTowerController* tower);
    EnemyTowerController* GetTargetTower() const;
    void SetTargetPosition(const engine::Vector3& v3TargetPosition);

    static float GetWalkingSpeed() { return 3.5f; }
    // From the owner's unit definition; 0 without one. The run itself uses the fixed rates.
    float GetMovementSpeed() const;
    float GetRotationSpeed() const;
    void ToggleAIMovement(bool b) { SetMoving(b); }
    void InitCharacterSetup() { SetMoving(true); }

    void OnLevelComplete(std::int32_t nLevel);
    void OnLevelFail(std::int32_t nLevel);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Routine MoveToTarget(engine::Vector3 v3Target);

    // Kept while pooled and inactive; dropped only with the object.
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
