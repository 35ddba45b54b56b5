#pragma once
// Marks an upgrade unit: player interaction offers the four upgrades only at objects carrying it.
#include "engine/core/component.h"

namespace Corvane::Game::LevelMechanics::Building {

class UpgradeBuildingController : public engine::Component {
    PL_COMPONENT(UpgradeBuildingController, engine::Component,
                 "Corvane.Game.LevelMechanics.Building.UpgradeBuildingController")
};

}  // namespace Corvane::Game::LevelMechanics::Building
