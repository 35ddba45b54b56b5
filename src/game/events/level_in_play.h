#pragma once
// What the level mechanics ask of the level in play: the run data, and the player, towers and
// paths of the chunk in play. The game's level manager answers (Modules::LevelInPlay()); it sits
// above the mechanics, so they reach it only through this and include no level management.
#include <vector>

#include "engine/core/object.h"

namespace engine::splines {
class SplinePath;
}
namespace Corvane::Framework::Level {
class InstanceDatas;
}
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
}

namespace Corvane::Game::LevelManagement {

class LevelInPlay {
public:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using SplineComputer = engine::splines::SplinePath;

    virtual Framework::Level::InstanceDatas* RunData() const = 0;
    // Of the chunk's controller; null while the level manager has none.
    virtual const engine::Ref<PlayerCharacterController>* LevelPlayer() const = 0;
    virtual const std::vector<engine::Ref<EnemyTowerController>>* LevelEnemyTowers() const = 0;
    // Depth first; entry 0 is the player's starting path.
    virtual const std::vector<engine::Ref<SplineComputer>>* LevelSplines() const = 0;
    // Nothing while there is no controller.
    virtual void SetLevelPlayer(PlayerCharacterController* player) = 0;

protected:
    ~LevelInPlay() = default;
};

}  // namespace Corvane::Game::LevelManagement
