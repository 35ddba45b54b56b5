/*
 * Registers the BuildingUnitSO asset type, whose single added field stands in its header.
 */
#include "game/level_mechanics/character/building_unit_so.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_ASSET(BuildingUnitSO);

}  // namespace Corvane::Game::LevelMechanics::Character
