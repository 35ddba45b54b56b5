/*
 * Registers the player statistics with the motor on creation, then lets the framework's start step
 * run before its own log line.
 */
#include "game/storage/player_stats_manager.h"

#include "framework/game/motor.h"
#include "framework/utility/debug.h"

namespace Corvane::Game::Storage {

PL_REGISTER_COMPONENT(PlayerStatsManager);

void PlayerStatsManager::OnCreate() {
    // Without a motor this step is skipped silently.
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance())
        motor->RegisterModule(this);
}

void PlayerStatsManager::OnStart() {
    Framework::Storage::PlayerStatsManager::OnStart();
    Debug::Log("Hello from <color='green'>PlayerStatsManager</color>");
}

}  // namespace Corvane::Game::Storage
