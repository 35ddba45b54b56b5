#pragma once
// The game's run data: the framework's, plus the tutorial boundaries of the level (none are
// placed or read in this game; the list starts empty) and where the coins came from, counted
// over the session like the framework's coins (the finish screen shows a level's share).
#include <cstdint>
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
    std::int32_t nTowersDown = 0;
    std::int32_t nCoinsFromTowers = 0;
    std::int32_t nCoinsFromHits = 0;
};

}  // namespace Corvane::Game::LevelManagement
