/*
 * Registers the production unit marker, which adds no state or behaviour.
 */
#include "game/level_mechanics/building/minion_building_controller.h"

namespace Corvane::Game::LevelMechanics::Building {

PL_REGISTER_COMPONENT(MinionBuildingController);

}  // namespace Corvane::Game::LevelMechanics::Building
