#include "framework/game/module_class.h"

namespace Corvane::Framework::Game {

namespace {

struct Entry {
    engine::TypeInfo& (*type)() = nullptr;
    ModuleClass::Recognised recognised = ModuleClass::Recognised::Itself;
};
// Constant-initialised, so it is ready before any ModuleClass object runs its constructor.
constinit Entry gEntries[kModuleSlotCount] = {};

const engine::TypeInfo* Ancestor(const engine::TypeInfo* type, int generations) {
    for (int i = 0; i < generations && type; ++i)
        type = type->base;
    return type;
}

}  // namespace

ModuleClass::ModuleClass(ModuleSlot slot, engine::TypeInfo& (*type)(), Recognised recognised) {
    gEntries[static_cast<std::size_t>(slot)] = Entry{type, recognised};
}

bool ModuleClass::Accepts(ModuleSlot slot, const engine::TypeInfo& type) {
    const Entry& entry = gEntries[static_cast<std::size_t>(slot)];
    if (!entry.type)
        return false;
    const engine::TypeInfo* framework = &entry.type();
    // The recognised class sits this many generations below the framework class; the object's
    // type is it (same depth) or its direct child (one deeper).
    const int depth = entry.recognised == Recognised::GameSubclass ? 1 : 0;
    return Ancestor(&type, depth) == framework || Ancestor(&type, depth + 1) == framework;
}

}  // namespace Corvane::Framework::Game
