/*
 * Moves a minion by a routine that advances its transform once per frame. SetTargetTower remembers
 * the tower and passes on its position, SetTargetPosition starts MoveToTarget, and the interaction
 * component compares contacts with the remembered tower. The position is read once, so a tower
 * that moves afterwards is not followed. The end of a level stops the run through
 * SetMoving(false).
 */
#include "game/level_mechanics/character/minion_movement_controller.h"

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "framework/level/events_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/minion_character_controller.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(MinionMovementController);

void MinionMovementController::OnStart() {
    nLayerEnemyTower = engine::LayerMask::NameToLayer(strLayerEnemyTower);
    lmEnemyTower = engine::LayerMask::GetMask({strLayerEnemyTower});
    wfsOneSec = engine::WaitForSeconds{1.0f};
    if (Framework::Level::EventsManager* hub = Framework::Level::EventsManager::Hub()) {
        connections.Connect(hub->OnLevelComplete, this, &MinionMovementController::OnLevelComplete);
        connections.Connect(hub->OnLevelFail, this, &MinionMovementController::OnLevelFail);
    }
}

void MinionMovementController::OnDestroy() {
    connections.DisconnectAll();
}

void MinionMovementController::Init(MinionCharacterController* character) {
    minionCharacterController = character;
    SetMoving(true);
}

void MinionMovementController::SetMoving(bool b) {
    bIsMoving = b;
    // Only the height changes: (4, 1.2, 9) becomes (4, 0, 9). Passing true starts no run by
    // itself; that takes SetTargetPosition.
    if (b) {
        engine::Transform* tr = transform();
        engine::Vector3 p = tr->position();
        p.y = 0.0f;
        tr->SetPosition(p);
    } else if (crMovement) {
        // The handle is emptied after the stop, so a repeated SetMoving(false) finds nothing to
        // stop.
        StopRoutine(crMovement);
        crMovement = {};
    }
}

void MinionMovementController::SetTargetTower(EnemyTowerController* tower) {
    // Returning here leaves the earlier target and its run as they were.
    if (!tower)
        return;
    enemyTowerTarget = tower;
    SetTargetPosition(tower->transform()->position());
}

MinionMovementController::EnemyTowerController* MinionMovementController::GetTargetTower() const {
    return enemyTowerTarget.get();
}

void MinionMovementController::SetTargetPosition(const engine::Vector3& v3TargetPosition) {
    SetMoving(true);
    crMovement = StartRoutine(MoveToTarget(v3TargetPosition));
}

float MinionMovementController::GetMovementSpeed() const {
    const MinionCharacterController* owner = minionCharacterController.get();
    const CharacterUnitSO* unit = owner ? owner->characterUnit.get() : nullptr;
    return unit ? unit->fOriginalMovementSpeed + 0.0f : 0.0f;
}

float MinionMovementController::GetRotationSpeed() const {
    const MinionCharacterController* owner = minionCharacterController.get();
    const CharacterUnitSO* unit = owner ? owner->characterUnit.get() : nullptr;
    return unit ? unit->fOriginalRotationSpeed : 0.0f;
}

// The target is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
engine::Routine MinionMovementController::MoveToTarget(engine::Vector3 v3Target) {
    SetMoving(true);
    engine::Transform* tr = transform();
    // The distance is measured in all three axes, so a target's height counts too. It is tested
    // before each step, so a minion already within 0.1 does not move at all.
    while (engine::math::Distance(tr->position(), v3Target) > fArrivalDistance) {
        const float dt = engine::Time::deltaTime();
        // Scaling by the frame time keeps the speed independent of the frame rate: at 1/60 s a
        // step is 7.5 / 60 = 0.125 units. MoveTowards does not overshoot, so from 0.11 away the
        // step ends exactly on the target.
        const engine::Vector3 v3New =
            engine::math::MoveTowards(tr->position(), v3Target, fRunSpeed * dt);
        tr->SetPosition(v3New);
        // The direction is taken from the new position. At 1/60 s the turn is limited to 5 / 60,
        // about 0.083 rad or 4.8 degrees.
        const engine::Vector3 v3Facing =
            engine::math::RotateTowards(tr->forward(), v3Target - v3New, fTurnSpeed * dt, 0.0f);
        // Standing on the target leaves no direction to face.
        if (engine::math::Length(v3Facing) > 1e-5f)
            tr->SetForward(v3Facing);
        co_await engine::NextFrame{};
    }
}

// Ends only the run; the interaction component listens to the same event and releases the object.
void MinionMovementController::OnLevelComplete(std::int32_t nLevel) {
    (void)nLevel;
    SetMoving(false);
}

void MinionMovementController::OnLevelFail(std::int32_t nLevel) {
    (void)nLevel;
    SetMoving(false);
}

}  // namespace Corvane::Game::LevelMechanics::Character
