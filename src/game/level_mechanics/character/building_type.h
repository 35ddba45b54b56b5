/*
 * Building kinds as 32-bit values with None at zero, named again in PL_ENUM beside the enum.
 */
#pragma once
#include <cstdint>

#include "engine/content/fields.h"

namespace Corvane::Game::LevelMechanics::Character {

enum class BuildingType : std::int32_t { None = 0, TeamBase = 1, Tower = 2, Cave = 3 };
PL_ENUM(BuildingType, None, TeamBase, Tower, Cave)

}  // namespace Corvane::Game::LevelMechanics::Character
