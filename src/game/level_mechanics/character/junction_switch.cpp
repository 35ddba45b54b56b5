/*
 * Registers the JunctionSwitch component, whose bridge table is declared in its header.
 */
#include "game/level_mechanics/character/junction_switch.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(JunctionSwitch);

}  // namespace Corvane::Game::LevelMechanics::Character
