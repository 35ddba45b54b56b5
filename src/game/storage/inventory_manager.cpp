/*
 * Registers the inventory with the motor on creation, so that it can be looked up there, then runs
 * the framework's start step.
 */
#include "game/storage/inventory_manager.h"

#include "framework/game/motor.h"
#include "framework/utility/debug.h"

namespace Corvane::Game::Storage {

PL_REGISTER_COMPONENT(InventoryManager);

void InventoryManager::OnCreate() {
    // Without a motor the inventory stays unregistered and no error is raised.
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance())
        motor->RegisterModule(this);
}

void InventoryManager::OnStart() {
    Framework::Storage::InventoryManager::OnStart();
    // A greeting only: no coins are granted.
    Debug::Log("Hello from <color='green'>InventoryManager</color> IncreaseCoinsCount");
}

}  // namespace Corvane::Game::Storage
