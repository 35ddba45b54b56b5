#pragma once
// The hooks that the base level manager and the base view relay the motor's 30 lifecycle events
// and the level hub's 27 events to: one virtual hook per event, of the same name and parameters,
// in the tables' order (motor_events.h, level_events.h). Every hook does nothing here; a class
// that derives from RelayHooks overrides the ones it needs and names itself with
// PL_RELAY_HOOKS(Type), which works out at compile time which hooks it (or a base) overrides.
// Only those are connected, so the events a class hears are the hooks written in it.
#include <cstdint>
#include <type_traits>

#include "engine/core/connection.h"
#include "framework/game/motor_events.h"
#include "framework/level/level_events.h"

namespace engine {
struct TypeInfo;
}

namespace Corvane::Framework::Game {
class Motor;
}

namespace Corvane::Framework::Level {

class EventsManager;

// The hooks a class overrides: one bit per hook in the tables' order, the motor's first.
struct RelayedHookSet {
    const engine::TypeInfo* type = nullptr;  // the class the bits were worked out for
    std::uint64_t bits = ~std::uint64_t{0};
};

class RelayHooks {
public:
    RelayHooks() = default;
    RelayHooks(const RelayHooks&) = default;
    RelayHooks& operator=(const RelayHooks&) = default;
    virtual ~RelayHooks() = default;

protected:
    using GameState = Game::GameState;

#define PL_RELAY_HOOK(Name, Params, Args) \
    virtual void Name Params {            \
        Game::IgnoreArgs Args;            \
    }
#define PL_RELAY_HOOK_TRIPLE(Subject, Params, Args) \
    PL_RELAY_HOOK(Before##Subject, Params, Args)    \
    PL_RELAY_HOOK(On##Subject, Params, Args)        \
    PL_RELAY_HOOK(After##Subject, Params, Args)
#define PL_RELAY_LEVEL_HOOKS(Subject, Op, Room, Trace, Text, Params, Args) \
    PL_RELAY_HOOK_TRIPLE(Subject, Params, Args)
    // Lifecycle hooks, relayed from the motor.
    PL_MOTOR_EVENTS(PL_RELAY_HOOK_TRIPLE)
    // Level hooks, relayed from the level events hub.
    PL_LEVEL_EVENTS(PL_RELAY_LEVEL_HOOKS)
#undef PL_RELAY_LEVEL_HOOKS
#undef PL_RELAY_HOOK_TRIPLE
#undef PL_RELAY_HOOK

    // Connects each hook the object's class overrides to its event of `motor` and of `hub`
    // (each when given), into `into`; `type` is the object's dynamic type. Member pointers to the
    // virtual hooks: the override is what gets called. A class that overrides hooks without
    // PL_RELAY_HOOKS is a programmer error (an assertion in test builds); it hears every event.
    void ConnectRelays(engine::Connections& into, const engine::TypeInfo& type, Game::Motor* motor,
                       EventsManager* hub);

    // The overridden hooks of the object's class (PL_RELAY_HOOKS); here: unknown.
    virtual const RelayedHookSet& RelayedHooks() const;

public:
#define PL_RELAY_COUNT_HOOKS(Subject, ...) +3
    static constexpr int kMotorHookCount = 0 PL_MOTOR_EVENTS(PL_RELAY_COUNT_HOOKS);
    static constexpr int kLevelHookCount = 0 PL_LEVEL_EVENTS(PL_RELAY_COUNT_HOOKS);
#undef PL_RELAY_COUNT_HOOKS
    static_assert(kMotorHookCount + kLevelHookCount <= 64, "one bit per hook");
};

// Bit `bit` of `bits` set when `Self` overrides the hook `Name` (its member pointer is of a class
// below RelayHooks); `bit` moves on either way.
#define PL_RELAY_HOOK_BIT(Name, Params)                                           \
    if (!std::is_same_v<decltype(&Self::Name),                                    \
                        void(::Corvane::Framework::Level::RelayHooks::*) Params>) \
        bits |= std::uint64_t{1} << bit;                                          \
    ++bit;
#define PL_RELAY_HOOK_BITS(Subject, Params, Args) \
    PL_RELAY_HOOK_BIT(Before##Subject, Params)    \
    PL_RELAY_HOOK_BIT(On##Subject, Params)        \
    PL_RELAY_HOOK_BIT(After##Subject, Params)
#define PL_RELAY_LEVEL_HOOK_BITS(Subject, Op, Room, Trace, Text, Params, Args) \
    PL_RELAY_HOOK_BITS(Subject, Params, Args)

// Put in the body of every class that relays (derives from RelayHooks through the base view or
// level manager and is created), after PL_COMPONENT.
#define PL_RELAY_HOOKS(Type)                                                              \
protected:                                                                                \
    const ::Corvane::Framework::Level::RelayedHookSet& RelayedHooks() const override {    \
        static const ::Corvane::Framework::Level::RelayedHookSet set{&Type::StaticType(), \
                                                                     OverriddenHooks()};  \
        return set;                                                                       \
    }                                                                                     \
    static constexpr std::uint64_t OverriddenHooks() {                                    \
        using Self = Type;                                                                \
        std::uint64_t bits = 0;                                                           \
        int bit = 0;                                                                      \
        PL_MOTOR_EVENTS(PL_RELAY_HOOK_BITS)                                               \
        PL_LEVEL_EVENTS(PL_RELAY_LEVEL_HOOK_BITS)                                         \
        return bits;                                                                      \
    }                                                                                     \
                                                                                          \
private:

}  // namespace Corvane::Framework::Level
