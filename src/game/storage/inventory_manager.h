#pragma once
// The scene's inventory: the framework's coin balance, registered with the motor.
#include "framework/storage/inventory_manager.h"

namespace Corvane::Game::Storage {

class InventoryManager : public Framework::Storage::InventoryManager {
    PL_COMPONENT(InventoryManager, Framework::Storage::InventoryManager,
                 "Corvane.Game.Storage.InventoryManager")
protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace Corvane::Game::Storage
