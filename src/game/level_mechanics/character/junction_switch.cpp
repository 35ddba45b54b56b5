// GCC 12 at -O3 reports a false -Wrestrict overlap in the std::string copy of a one-letter field
// name ("a", "b") when the record's registration is inlined here.
#pragma GCC diagnostic ignored "-Wrestrict"
#include "game/level_mechanics/character/junction_switch.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(JunctionSwitch);

}  // namespace Corvane::Game::LevelMechanics::Character
