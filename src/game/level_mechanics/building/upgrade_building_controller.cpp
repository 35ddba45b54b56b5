/*
 * Registers the upgrade unit marker, which adds no state or behaviour.
 */
#include "game/level_mechanics/building/upgrade_building_controller.h"

namespace Corvane::Game::LevelMechanics::Building {

PL_REGISTER_COMPONENT(UpgradeBuildingController);

}  // namespace Corvane::Game::LevelMechanics::Building
