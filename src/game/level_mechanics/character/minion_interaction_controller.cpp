/*
 * Handles a minion's contact with a tower and the end of the level, both of which lead to the
 * object's release to the pool. Init, called from the owner's setup, supplies the owner through
 * which a contact finds the minion's target; OnStart caches the layer index and subscribes to the
 * level events. Until both have run, contacts are dropped, because the layer index is still -1 or
 * the owner is null.
 */
#include "game/level_mechanics/character/minion_interaction_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "game/events/events_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/minion_character_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"
#include "pooling/pooling_manager.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(MinionInteractionController);

void MinionInteractionController::OnStart() {
    if (Framework::Level::EventsManager* hub = Framework::Level::EventsManager::Hub()) {
        connections.Connect(hub->OnLevelComplete, this,
                            &MinionInteractionController::OnLevelComplete);
        connections.Connect(hub->OnLevelFail, this, &MinionInteractionController::OnLevelFail);
    }
    nLayerEnemyTower = engine::LayerMask::NameToLayer(strLayerEnemyTower);
    lmEnemyTower = engine::LayerMask::GetMask({strLayerEnemyTower});
    wfsHalfSec = engine::WaitForSeconds{0.5f};
    wfsOneSec = engine::WaitForSeconds{1.0f};
}

void MinionInteractionController::OnDestroy() {
    connections.DisconnectAll();
}

void MinionInteractionController::Init(MinionCharacterController* character) {
    capsuleCollider = GetComponent<engine::CapsuleCollider>();
    rigidbody = GetComponent<engine::Rigidbody>();
    minionCharacterController = character;
    // The movement routine writes position and facing straight to the transform, so gravity and
    // physics rotation would work against it.
    if (engine::Rigidbody* body = rigidbody.get()) {
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
    }
    bIsInitialized = true;
}

void MinionInteractionController::OnTriggerEnter(engine::Collider* other) {
    const Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    if (!motor || !motor->IsGamePlaying() || !other)
        return;
    if (other->gameObject()->layer() != nLayerEnemyTower)
        return;
    auto* tower = other->GetComponent<Building::EnemyTowerController>();
    MinionCharacterController* owner = minionCharacterController.get();
    const MinionMovementController* movement = owner ? owner->movementController.get() : nullptr;
    if (!tower || !movement || movement->GetTargetTower() != tower)
        return;  // towers on the way are passed through
    // A tower that died while the minion was on its way gets no event and no damage, and the
    // minion leaves without an explosion.
    if (tower->IsDead()) {
        ReleaseToPool();
        return;
    }
    // Started on this component because it shares the minion's object, which is what ties the
    // routine to the object's release.
    StartRoutine(owner->AnimateExplode());
    // The hit event exists only on the game's own hub type. With another hub, or none, the cast
    // gives null and the event is skipped, but the tower still takes its damage.
    if (auto* hub =
            dynamic_cast<LevelManagement::EventsManager*>(Framework::Level::EventsManager::Hub()))
        hub->MinionHitsTower(tower, owner);
    tower->GetDamageFromMinion();
}

// Computes the mask on each call because the cached lmEnemyTower is 0 until OnStart has run.
std::uint32_t MinionInteractionController::TriggerLayers() const {
    return engine::LayerMask::GetMask({strLayerEnemyTower});
}

void MinionInteractionController::OnLevelComplete(std::int32_t nLevel) {
    (void)nLevel;
    // Must come before the release, so that a jump or shrink in progress does not go on changing a
    // minion that already rests in the pool.
    engine::tween::Complete(transform(), false);
    ReleaseToPool();
}

void MinionInteractionController::OnLevelFail(std::int32_t nLevel) {
    (void)nLevel;
    engine::tween::Complete(transform(), false);
    ReleaseToPool();
}

void MinionInteractionController::ReleaseToPool() {
    if (Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance())
        pool->ReleasePooledObject(gameObject(), false);
}

}  // namespace Corvane::Game::LevelMechanics::Character
