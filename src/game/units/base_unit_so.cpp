/*
 * Registers BaseUnitSO as an asset type; its data is in the header.
 */
#include "game/units/base_unit_so.h"

namespace Corvane::Game::LevelMechanics {

PL_REGISTER_ASSET(BaseUnitSO);

}  // namespace Corvane::Game::LevelMechanics
