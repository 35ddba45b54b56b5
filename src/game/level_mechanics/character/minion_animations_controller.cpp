#include "game/level_mechanics/character/minion_animations_controller.h"

#include "framework/utility/debug.h"
#include "game/level_mechanics/character/animation_keys.h"

// The owner is only stored here; its full type is needed to take its reference.
// Its inline getters need the sibling types complete.
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/minion_character_controller.h"
#include "game/level_mechanics/character/minion_interaction_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(MinionAnimationsController);

namespace {
// Long enough for every key, so that requests never allocate.
constexpr std::size_t kKeyCapacity = 32;
}  // namespace

void MinionAnimationsController::OnCreate() {
    strCurrentAnimKey.reserve(kKeyCapacity);
    if (!animationEventsHandler)
        animationEventsHandler = GetComponentInChildren<MinionAnimationEventsHandler>();
}

void MinionAnimationsController::OnEnable() {
    // On the first activation the animator is not found yet, so this request is lost; the
    // owner's setup requests the same key.
    TriggerAnimation(strAnimKeyRun1);
}

void MinionAnimationsController::OnStart() {
    animator = GetComponentInChildren<engine::Animator>();
}

void MinionAnimationsController::Init(MinionCharacterController* owner) {
    minionCharacterController = owner;
    SetInitialized(true);
    InitCharacterSetup();
}

void MinionAnimationsController::InitCharacterSetup() {
    TriggerAnimation(strAnimKeyRun1);
}

void MinionAnimationsController::SetInitialized(bool b) {
    Debug::LogFormat("<color='yellow'>Character (anim) initialized: </color>{}",
                     gameObject()->name());
    bIsInitialized = b;
}

void MinionAnimationsController::TriggerAnimation(std::string_view strAnimKey) {
    AnimationKeys::Request(animator.get(), strCurrentAnimKey, bIsAnimUpdated, strAnimKey);
}

void MinionAnimationsController::OnLateUpdate() {
    AnimationKeys::Fire(animator.get(), bIsInitialized, strCurrentAnimKey, bIsAnimUpdated);
}

void MinionAnimationsController::SetWalkingSpeed(float f) {
    fWalkingSpeed = AnimationKeys::SetWalkingSpeed(animator.get(), strKeyWalkingSpeed, f);
}

}  // namespace Corvane::Game::LevelMechanics::Character
