/*
 * Numbers the kinds of character; a new kind belongs in both the enum and PL_ENUM.
 */
#pragma once
#include <cstdint>

#include "engine/content/fields.h"

namespace Corvane::Game::LevelMechanics::Character {

enum class NPCType : std::int32_t { None = 0, Player = 1, Minion = 2, Enemy = 3 };
PL_ENUM(NPCType, None, Player, Minion, Enemy)

}  // namespace Corvane::Game::LevelMechanics::Character
