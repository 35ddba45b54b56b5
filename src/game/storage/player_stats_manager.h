#pragma once
// The scene's player statistics: the framework's store-backed values, registered with the motor.
#include "framework/storage/player_stats_manager.h"

namespace Corvane::Game::Storage {

class PlayerStatsManager : public Framework::Storage::PlayerStatsManager {
    PL_COMPONENT(PlayerStatsManager, Framework::Storage::PlayerStatsManager,
                 "Corvane.Game.Storage.PlayerStatsManager")
protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace Corvane::Game::Storage
