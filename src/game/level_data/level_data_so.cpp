/*
 * Registers the LevelDataSO asset type, whose data and field list sit in the header.
 */
#include "game/level_data/level_data_so.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_ASSET(LevelDataSO);

}  // namespace Corvane::Game::LevelManagement
