/*
 * Registers the InstanceDatas component type, which is defined wholly in its header.
 */
#include "game/level_management/instance_datas.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(InstanceDatas);

}  // namespace Corvane::Game::LevelManagement
