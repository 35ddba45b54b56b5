/*
 * Splits an animation trigger into a request and a later firing, joined by a key and a flag that
 * the caller owns. Several requests before one Fire leave only the last.
 */
#include "game/level_mechanics/character/animation_keys.h"

#include "engine/animation/animator.h"

namespace Corvane::Game::LevelMechanics::Character::AnimationKeys {

void Request(const engine::Animator* animator, std::string& current, bool& updated,
             std::string_view key) {
    if (!animator)
        return;
    if (!current.empty() && key.empty())
        return;
    current.assign(key);
    // Clearing the flag lets the same key fire again when it is requested again.
    updated = false;
}

void Fire(engine::Animator* animator, bool initialized, const std::string& current, bool& updated) {
    if (!animator || !initialized || current.empty() || updated)
        return;
    animator->SetTrigger(current);
    updated = true;
}

float SetWalkingSpeed(engine::Animator* animator, std::string_view parameter, float f) {
    // A speed of 0.5 becomes 1.5, while 0 and negative speeds pass unchanged.
    const float value = f > 0.0f ? f + 1.0f : f;
    if (animator)
        animator->SetFloat(parameter, value);
    return value;
}

}  // namespace Corvane::Game::LevelMechanics::Character::AnimationKeys
