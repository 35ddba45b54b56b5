#pragma once
// An enemy's shooting loop and its conditions: a danger phase, the player inside a danger zone
// and within the tower's attack radius. Every enemy reacts to every zone and danger event.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"

namespace Corvane::Game::LevelManagement {
class EventsManager;
class LevelController;
}  // namespace Corvane::Game::LevelManagement
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class EnemyCharacterController;
class PlayerCharacterController;

class EnemyInteractionController : public engine::Component {
    PL_COMPONENT(EnemyInteractionController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.EnemyInteractionController")
public:
    using EnemyTowerController = Building::EnemyTowerController;
    using DangerZoneTriggerController = Zone::DangerZoneTriggerController;
    using LevelController = LevelManagement::LevelController;

    engine::Ref<EnemyCharacterController> enemyCharacterController;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    bool bIsInitialized = false;
    bool bIsDanger = false;
    bool bIsPlayerInDangerZone = false;
    engine::RoutineHandle crShootingLoop;

    // Takes the collider and rigid body (gravity off, rotation frozen).
    void Init(EnemyCharacterController* character);
    void SetInitialized(bool b) { bIsInitialized = b; }
    bool IsInitialized() const { return bIsInitialized; }
    bool IsShootingLoopRunning() const { return IsRoutineRunning(crShootingLoop); }

    // Gameplay hub handlers; the zone and controller arguments are not looked at.
    void OnEnemyTowerDie(EnemyTowerController* tower);
    void OnPlayerEntersDangerZone(DangerZoneTriggerController* dangerZone);
    void OnPlayerExitsDangerZone(DangerZoneTriggerController* dangerZone);
    void AfterDangerStart(LevelController* levelController);
    void AfterDangerPass(LevelController* levelController);

    // The current level's player (the level manager's controller), or null.
    static PlayerCharacterController* GetCurrentPlayer();

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    engine::Routine ShootingLoop();
    void RestartShootingLoop();
    void StopShootingLoop();
    void Subscribe();

    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
