#pragma once
// The game layer's way to its modules and to the gameplay hub. The motor hands out the framework
// bases; these give the game's own classes, or null when the registered module is of another
// class (a test's stand-in). Templates, so that this header includes no game header: the caller
// includes the classes it uses.
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"

namespace Corvane::Game {

namespace LevelManagement {
class EventsManager;
class LevelInPlay;
class LevelManager;
}  // namespace LevelManagement
namespace Storage {
class InventoryManager;
class PlayerStatsManager;
}  // namespace Storage
namespace Camera {
class CameraManager;
}

namespace Modules {

inline Framework::Game::Motor* Motor() {
    return Framework::Game::Motor::Instance();
}
inline bool IsGamePlaying() {
    const Framework::Game::Motor* motor = Motor();
    return motor && motor->IsGamePlaying();
}

template <class T = LevelManagement::LevelManager>
T* LevelManager() {
    const Framework::Game::Motor* motor = Motor();
    return motor ? motor->LevelManager<T>() : nullptr;
}
template <class T = Storage::InventoryManager>
T* InventoryManager() {
    const Framework::Game::Motor* motor = Motor();
    return motor ? motor->InventoryManager<T>() : nullptr;
}
template <class T = Storage::PlayerStatsManager>
T* PlayerStatsManager() {
    const Framework::Game::Motor* motor = Motor();
    return motor ? motor->PlayerStatsManager<T>() : nullptr;
}
template <class T = Camera::CameraManager>
T* CameraManager() {
    const Framework::Game::Motor* motor = Motor();
    return motor ? motor->CameraManager<T>() : nullptr;
}

// The level in play for the level mechanics (game/events/level_in_play.h), answered by the
// registered level manager; the mechanics sit below level management and include none of it.
template <class T = LevelManagement::LevelInPlay>
T* LevelInPlay() {
    return LevelManager<T>();
}

// The gameplay hub: the level hub on the registered level manager's object, when it is the
// game's one (it carries the gameplay events too).
template <class T = LevelManagement::EventsManager>
T* Hub() {
    return dynamic_cast<T*>(Framework::Level::EventsManager::Hub());
}

}  // namespace Modules

}  // namespace Corvane::Game
