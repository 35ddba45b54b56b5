#pragma once
// Registered names of the component types the motor keeps as modules. The classes use these in
// their PL_COMPONENT so that the motor can recognise them while knowing them only by forward
// declaration.
#include <string_view>

#include "engine/core/object.h"

namespace Corvane::Framework::Game {

class ModuleTypeNames {
public:
    static constexpr const char* strState = "Corvane.Framework.Game.State";
    static constexpr const char* strLevelManager = "Corvane.Game.LevelManagement.LevelManager";
    static constexpr const char* strUIManager = "Corvane.Framework.UI.UIManager";
    static constexpr const char* strInventoryManager = "Corvane.Game.Storage.InventoryManager";
    static constexpr const char* strPlayerStatsManager = "Corvane.Game.Storage.PlayerStatsManager";
    static constexpr const char* strCameraManager = "Corvane.Game.Camera.CameraManager";

    // The module test: the type itself, or a type whose direct base is it. Deeper descendants
    // do not count.
    static bool IsOrDirectlyDerives(const engine::TypeInfo& type, std::string_view name) {
        return type.name == name || (type.base != nullptr && type.base->name == name);
    }
};

}  // namespace Corvane::Framework::Game
