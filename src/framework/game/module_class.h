#pragma once
// The framework class behind each of the motor's module references, by type record. Those classes
// include the motor, so the motor cannot include them: each names itself from its own source file
// with a ModuleClass object at namespace scope, and the motor asks by slot.
#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"

namespace Corvane::Framework::Game {

enum class ModuleSlot : std::uint8_t {
    LevelManager,
    UIManager,
    InventoryManager,
    PlayerStatsManager,
    CameraManager,
};
inline constexpr std::size_t kModuleSlotCount = 5;

class ModuleClass {
public:
    // Which class the reference takes: the framework class itself (the UI manager), or the game's
    // own class derived directly from it (level manager, inventory, statistics, camera).
    enum class Recognised : std::uint8_t { Itself, GameSubclass };

    ModuleClass(ModuleSlot slot, engine::TypeInfo& (*type)(), Recognised recognised);

    // The module test: the object's type is the recognised class or derives directly from it.
    // Deeper descendants do not count, nor, for a game-subclass slot, the framework class itself.
    // False for a slot no class has named (a program without that framework class).
    static bool Accepts(ModuleSlot slot, const engine::TypeInfo& type);
};

}  // namespace Corvane::Framework::Game
