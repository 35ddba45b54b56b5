#pragma once
// What the three character animation components share: the last key requested is kept and fired
// once as an animator trigger in late update, so a character sends at most one trigger a frame.
#include <string>
#include <string_view>

namespace engine {
class Animator;
}

namespace Corvane::Game::LevelMechanics::Character::AnimationKeys {

// Keeps `key` as the key to fire; an empty key never replaces a pending one. Nothing without an
// animator.
void Request(const engine::Animator* animator, std::string& current, bool& updated,
             std::string_view key);
// Fires the pending key once the component is initialised.
void Fire(engine::Animator* animator, bool initialized, const std::string& current, bool& updated);
// The walking-speed parameter: one more than the speed while moving. Returns the value set.
float SetWalkingSpeed(engine::Animator* animator, std::string_view parameter, float f);

}  // namespace Corvane::Game::LevelMechanics::Character::AnimationKeys
