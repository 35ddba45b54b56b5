/*
 * Turns gameplay and animation events into animation keys for one enemy. Handlers pass a key to
 * TriggerAnimation, which records it in strCurrentAnimKey and bIsAnimUpdated, and OnLateUpdate
 * hands that same state to AnimationKeys::Fire. The owner calls Init, which marks the component
 * initialised and asks for the idle key. Hub events reach every subscribed enemy, so those
 * handlers first check that the event concerns their own owner.
 */
#include "game/level_mechanics/character/enemy_animations_controller.h"

#include "framework/level/events_manager.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/animation_keys.h"

// The owner's full type is needed to take its reference.
// Its inline getters need the sibling types complete.
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/enemy_interaction_controller.h"
#include "game/modules.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(EnemyAnimationsController);

namespace {

// Long enough for every key, so that requests never allocate.
constexpr std::size_t kKeyCapacity = 32;

}  // namespace

void EnemyAnimationsController::OnCreate() {
    // Reserved before any handler can run; the keys used here have at most 8 characters, well
    // within the 32.
    strCurrentAnimKey.reserve(kKeyCapacity);
    if (!animationEventsHandler)
        animationEventsHandler = GetComponentInChildren<EnemyAnimationEventsHandler>();
}

void EnemyAnimationsController::OnStart() {
    // Until this is set, TriggerAnimation has no animator to work with and a requested key is
    // lost.
    animator = GetComponentInChildren<engine::Animator>();
    Subscribe();
}

void EnemyAnimationsController::OnDisable() {
    connections.DisconnectAll();
}

void EnemyAnimationsController::Subscribe() {
    // Either source may be absent: without the events handler no completion signal arrives, and
    // without the hub no shot or tower event does, but the other still works.
    if (EnemyAnimationEventsHandler* events = animationEventsHandler.get()) {
        connections.Connect(events->OnAttackComplete, this,
                            &EnemyAnimationsController::OnAttackComplete);
        connections.Connect(events->OnDieComplete, this, &EnemyAnimationsController::OnDieComplete);
    }
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnEnemyFiredShotAtPlayer, this,
                            &EnemyAnimationsController::OnEnemyFiredShotAtPlayer);
        connections.Connect(hub->OnEnemyTowerDie, this,
                            &EnemyAnimationsController::OnEnemyTowerDie);
    }
}

void EnemyAnimationsController::Init(EnemyCharacterController* owner) {
    // The owner is stored first because the hub handlers recognise their own events by it.
    enemyCharacterController = owner;
    SetInitialized(true);
    InitCharacterSetup();
}

void EnemyAnimationsController::InitCharacterSetup() {
    TriggerAnimation(strAnimKeyIdle1);
}

void EnemyAnimationsController::SetInitialized(bool b) {
    Debug::LogFormat("<color='yellow'>Character (anim) initialized: </color>{}",
                     gameObject()->name());
    // OnLateUpdate passes this flag to Fire along with the pending key.
    bIsInitialized = b;
}

void EnemyAnimationsController::TriggerAnimation(std::string_view strAnimKey) {
    AnimationKeys::Request(animator.get(), strCurrentAnimKey, bIsAnimUpdated, strAnimKey);
}

void EnemyAnimationsController::OnLateUpdate() {
    AnimationKeys::Fire(animator.get(), bIsInitialized, strCurrentAnimKey, bIsAnimUpdated);
}

void EnemyAnimationsController::SetWalkingSpeed(float f) {
    fWalkingSpeed = AnimationKeys::SetWalkingSpeed(animator.get(), strKeyWalkingSpeed, f);
}

void EnemyAnimationsController::OnEnemyFiredShotAtPlayer(EnemyCharacterController* enemy,
                                                         PlayerCharacterController*) {
    // The null test matters: a null enemy would otherwise equal an owner reference that is still
    // empty.
    if (enemy && enemyCharacterController == enemy)
        TriggerAnimation(strAnimKeyAttack1);
}

void EnemyAnimationsController::OnEnemyTowerDie(EnemyTowerController* tower) {
    // Compared by identity, so an empty reference (no owner yet) never matches a destroyed one.
    if (!tower || !enemyCharacterController.id().valid())
        return;
    // The search stops at the first match, so an enemy listed twice still requests the death key
    // once.
    for (const auto& enemy : tower->listEnemies) {
        if (enemy.id() == enemyCharacterController.id()) {
            TriggerAnimation(strAnimKeyDie1);
            return;
        }
    }
}

void EnemyAnimationsController::OnAttackComplete() {
    // The signal comes from the handler connected in Subscribe, so no owner check is needed; the
    // enemy goes back to idle after its attack.
    TriggerAnimation(strAnimKeyIdle1);
}

void EnemyAnimationsController::OnDieComplete() {
    TriggerAnimation(strAnimKeyDie1);
}

}  // namespace Corvane::Game::LevelMechanics::Character
