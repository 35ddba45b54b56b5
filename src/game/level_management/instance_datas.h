#pragma once
// The game's run data: the framework's, plus the tutorial boundaries of the level (none are
// placed or read in this game; the list starts empty).
#include <vector>

#include "engine/core/object.h"
#include "framework/level/instance_datas.h"

namespace Corvane::Game::LevelManagement {

class TutorialBoundaryController;

class InstanceDatas : public Framework::Level::InstanceDatas {
    PL_COMPONENT(InstanceDatas, Framework::Level::InstanceDatas,
                 "Corvane.Game.LevelManagement.InstanceDatas")
public:
    std::vector<engine::Ref<TutorialBoundaryController>> listTutorialBoundaries;
};

}  // namespace Corvane::Game::LevelManagement
