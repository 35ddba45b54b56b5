/*
 * Registers the CharacterUnitSO asset type, whose fields and defaults stand in its header.
 */
#include "game/level_mechanics/character/character_unit_so.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_ASSET(CharacterUnitSO);

}  // namespace Corvane::Game::LevelMechanics::Character
