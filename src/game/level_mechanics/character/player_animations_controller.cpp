/*
 * Chooses the player's animation from touches, the danger zone, the danger phase and the paint
 * stack. The handlers keep two flags, bIsPlayerInDangerZone and bIsDanger, and read paint and
 * movement afresh from the owner that Init stores. Each choice goes through TriggerAnimation as a
 * request, and OnLateUpdate passes the pending state on to the animator. Game and level results
 * ask for their final key whatever the flags say.
 */
#include "game/level_mechanics/character/player_animations_controller.h"

#include "engine/core/random.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "framework/utility/debug.h"
#include "framework/utility/input/input_helper.h"
#include "game/events/events_manager.h"
#include "game/level_mechanics/character/animation_keys.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/modules.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(PlayerAnimationsController);

namespace {

using Framework::Game::Motor;
using Framework::Utility::Input::InputHelper;

// Long enough for every key, so that requests never allocate.
constexpr std::size_t kKeyCapacity = 32;

}  // namespace

void PlayerAnimationsController::OnCreate() {
    strCurrentAnimKey.reserve(kKeyCapacity);
    // An authored handler is kept. The search happens on creation because Subscribe, called from
    // OnStart, skips the completion events when the reference is null.
    if (!animationEventsHandler)
        animationEventsHandler = GetComponentInChildren<PlayerAnimationEventsHandler>();
}

void PlayerAnimationsController::OnStart() {
    // Found before subscribing, so that the first event handled can already pass it on.
    animator = GetComponentInChildren<engine::Animator>();
    Subscribe();
}

void PlayerAnimationsController::OnDisable() {
    connections.DisconnectAll();
}

// Each source is checked separately, so a missing one costs only its own events: without a motor
// there are no taps and no game finish, but the danger events still connect.
void PlayerAnimationsController::Subscribe() {
    if (Motor* motor = Motor::Instance()) {
        if (InputHelper* input = motor->InputHelper()) {
            connections.Connect(input->OnTapDown, this, &PlayerAnimationsController::OnTapDown);
            connections.Connect(input->OnTapUp, this, &PlayerAnimationsController::OnTapUp);
        }
    }
    if (PlayerAnimationEventsHandler* events = animationEventsHandler.get()) {
        connections.Connect(events->OnAttackComplete, this,
                            &PlayerAnimationsController::OnAttackComplete);
        connections.Connect(events->OnDieComplete, this,
                            &PlayerAnimationsController::OnDieComplete);
    }
    if (Motor* motor = Motor::Instance()) {
        connections.Connect(motor->OnGameFinish, this, &PlayerAnimationsController::OnGameFinish);
    }
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->AfterLevelComplete, this,
                            &PlayerAnimationsController::AfterLevelComplete);
        connections.Connect(hub->AfterLevelFail, this, &PlayerAnimationsController::AfterLevelFail);
        connections.Connect(hub->OnPlayerEntersDangerZone, this,
                            &PlayerAnimationsController::OnPlayerEntersDangerZone);
        connections.Connect(hub->OnPlayerExitsDangerZone, this,
                            &PlayerAnimationsController::OnPlayerExitsDangerZone);
        connections.Connect(hub->AfterDangerStart, this,
                            &PlayerAnimationsController::AfterDangerStart);
        connections.Connect(hub->AfterDangerPass, this,
                            &PlayerAnimationsController::AfterDangerPass);
    }
}

void PlayerAnimationsController::Init(PlayerCharacterController* owner) {
    playerCharacterController = owner;
    SetInitialized(true);
    InitCharacterSetup();
}

void PlayerAnimationsController::InitCharacterSetup() {
    TriggerAnimation(strAnimKeyIdle1);
}

void PlayerAnimationsController::SetInitialized(bool b) {
    Debug::LogFormat("<color='yellow'>Character (anim) initialized: </color>{}",
                     gameObject()->name());
    bIsInitialized = b;
}

// The current key and bIsAnimUpdated are shared with Fire in OnLateUpdate. Writing either one
// elsewhere could put the two steps out of agreement.
void PlayerAnimationsController::TriggerAnimation(std::string_view strAnimKey) {
    AnimationKeys::Request(animator.get(), strCurrentAnimKey, bIsAnimUpdated, strAnimKey);
}

void PlayerAnimationsController::OnLateUpdate() {
    AnimationKeys::Fire(animator.get(), bIsInitialized, strCurrentAnimKey, bIsAnimUpdated);
}

void PlayerAnimationsController::SetWalkingSpeed(float f) {
    fWalkingSpeed = AnimationKeys::SetWalkingSpeed(animator.get(), strKeyWalkingSpeed, f);
}

// A draw of 0.7 gives the sneaky walk and 0.2 the funny run. Each call draws again, so two taps
// during the same danger can look different.
std::string_view PlayerAnimationsController::SneakyOrFunny() {
    return engine::Random::value() >= 0.5f ? strAnimKeyWalkSneaky1 : strAnimKeyRunFunny1;
}

bool PlayerAnimationsController::IsGamePlaying() {
    const Motor* motor = Motor::Instance();
    return motor && motor->IsGamePlaying();
}

// A missing owner counts as no paint, which leads the handlers to the keys without an attack.
std::int32_t PlayerAnimationsController::PaintStack() const {
    const PlayerCharacterController* owner = playerCharacterController.get();
    return owner ? owner->nPaintStack : 0;
}

// Without an owner or its movement component the player counts as standing.
bool PlayerAnimationsController::IsMoving() const {
    const PlayerCharacterController* owner = playerCharacterController.get();
    const PlayerMovementController* movement = owner ? owner->movementController.get() : nullptr;
    return movement && movement->bIsMoving;
}

// Danger is tested before paint, so the player never starts an attack run while danger lasts. In
// the zone without danger, a stack of 3 gives the attack run and a stack of 0 the plain run.
void PlayerAnimationsController::OnTapDown() {
    if (!IsGamePlaying() || !InputHelper::IsMouseOrTouchExists())
        return;
    if (!bIsPlayerInDangerZone)
        TriggerAnimation(strAnimKeyRun1);
    else if (bIsDanger)
        TriggerAnimation(SneakyOrFunny());
    else if (PaintStack() <= 0)
        TriggerAnimation(strAnimKeyRun1);
    else
        TriggerAnimation(strAnimKeyAttackRunSneakyRight1);
}

void PlayerAnimationsController::OnTapUp() {
    if (!IsGamePlaying())
        return;
    // Outside the zone and during danger the plain idle is used. The sneaky idle and the standing
    // attack are left for a zone without danger, where paint decides between them.
    if (!bIsPlayerInDangerZone || bIsDanger)
        TriggerAnimation(strAnimKeyIdle1);
    else if (PaintStack() <= 0)
        TriggerAnimation(strAnimKeyIdleSneaky1);
    else
        TriggerAnimation(strAnimKeyAttackRight1);
}

void PlayerAnimationsController::OnPlayerEntersDangerZone(DangerZoneTriggerController*) {
    // Entering while no game is being played clears the flag, so that contact does not influence
    // the taps of a later game.
    if (!IsGamePlaying()) {
        bIsPlayerInDangerZone = false;
        return;
    }
    bIsPlayerInDangerZone = true;
    if (bIsDanger)
        TriggerAnimation(SneakyOrFunny());
    else if (PaintStack() <= 0)
        TriggerAnimation(strAnimKeyWalkSneaky1);
    else
        TriggerAnimation(strAnimKeyAttackRunSneakyRight1);
}

void PlayerAnimationsController::OnPlayerExitsDangerZone(DangerZoneTriggerController*) {
    // Cleared before the play test, so leaving the zone counts even when no animation may be
    // chosen.
    bIsPlayerInDangerZone = false;
    if (IsGamePlaying())
        TriggerAnimation(strAnimKeyRun1);
}

void PlayerAnimationsController::AfterDangerStart(LevelController*) {
    if (!IsGamePlaying()) {
        bIsDanger = false;
        return;
    }
    // Recorded outside the zone as well, because OnPlayerEntersDangerZone and the tap handlers
    // read it later.
    bIsDanger = true;
    if (!bIsPlayerInDangerZone)
        return;
    // Danger can start with the player running or standing, and no tap tells which, so the
    // movement component is asked.
    if (IsMoving())
        TriggerAnimation(SneakyOrFunny());
    else
        TriggerAnimation(strAnimKeyIdleSneaky1);
}

void PlayerAnimationsController::AfterDangerPass(LevelController*) {
    // The flag drops even when the test below returns early; otherwise later taps would still be
    // handled as if in danger.
    bIsDanger = false;
    if (!IsGamePlaying() || !bIsPlayerInDangerZone)
        return;
    // With a stack of 2, a moving player gets the attack run and a standing one the standing
    // attack. With a stack of 0 these become the sneaky walk and the sneaky idle.
    const bool paint = PaintStack() > 0;
    if (IsMoving())
        TriggerAnimation(paint ? strAnimKeyAttackRunSneakyRight1 : strAnimKeyWalkSneaky1);
    else
        TriggerAnimation(paint ? strAnimKeyAttackRight1 : strAnimKeyIdleSneaky1);
}

// Neither this nor the two level handlers below test IsGamePlaying, since play may already be over
// when a result arrives. A win asks for idle and a loss for the die key in both sets, so the two
// sources agree.
void PlayerAnimationsController::OnGameFinish(bool bWin) {
    TriggerAnimation(bWin ? strAnimKeyIdle1 : strAnimKeyDie1);
}

void PlayerAnimationsController::AfterLevelComplete(std::int32_t) {
    TriggerAnimation(strAnimKeyIdle1);
}

void PlayerAnimationsController::AfterLevelFail(std::int32_t) {
    TriggerAnimation(strAnimKeyDie1);
}

// Goes to idle without looking at touch, zone or paint; the next tap or danger event chooses
// again.
void PlayerAnimationsController::OnAttackComplete() {
    TriggerAnimation(strAnimKeyIdle1);
}

// Asks for no key, so the end of the die clip does not send the player back to idle. Subscribe
// connects this method, so it has to exist.
void PlayerAnimationsController::OnDieComplete() {}

}  // namespace Corvane::Game::LevelMechanics::Character
