/*
 * Registers the asset type so that content can name it; no logic.
 */
#include "game/level_management/level_meta_data_so.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_ASSET(LevelMetaDataSO);

}  // namespace Corvane::Game::LevelManagement
