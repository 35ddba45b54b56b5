#pragma once
// Marks a production unit: the standing player releases minions only at objects carrying it.
#include "engine/core/component.h"

namespace Corvane::Game::LevelMechanics::Building {

class MinionBuildingController : public engine::Component {
    PL_COMPONENT(MinionBuildingController, engine::Component,
                 "Corvane.Game.LevelMechanics.Building.MinionBuildingController")
};

}  // namespace Corvane::Game::LevelMechanics::Building
