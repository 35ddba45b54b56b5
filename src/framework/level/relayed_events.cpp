/*
 * Connects motor and hub events to the hooks a class overrides, matching each hook to one bit of
 * that class's record. The motor's hooks take the low bits and the hub's follow, in table order.
 */
#include "framework/level/relayed_events.h"

#include "engine/core/assert.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"

namespace Corvane::Framework::Level {

const RelayedHookSet& RelayHooks::RelayedHooks() const {
    // Its null type matches no class, so ConnectRelays falls back to connecting every hook.
    static const RelayedHookSet unknown;
    return unknown;
}

void RelayHooks::ConnectRelays(engine::Connections& into, const engine::TypeInfo& type,
                               Game::Motor* motor, EventsManager* hub) {
    const RelayedHookSet& set = RelayedHooks();
    PL_ASSERT(set.type == &type, "a class that relays hooks declares PL_RELAY_HOOKS(Type)");
    // Without its own record the class's overrides are unknown: every hook, as a safe default.
    const std::uint64_t bits = set.type == &type ? set.bits : ~std::uint64_t{0};
    int bit = 0;
#define PL_CONNECT_ONE(source, Name)                        \
    if (bits & (std::uint64_t{1} << bit))                   \
        into.Connect(source.Name, this, &RelayHooks::Name); \
    ++bit;
#define PL_CONNECT_TRIPLE(source, Subject)  \
    PL_CONNECT_ONE(source, Before##Subject) \
    PL_CONNECT_ONE(source, On##Subject)     \
    PL_CONNECT_ONE(source, After##Subject)
#define PL_CONNECT_MOTOR(Subject, Params, Args) PL_CONNECT_TRIPLE((*motor), Subject)
#define PL_CONNECT_LEVEL(Subject, Op, Room, Trace, Text, Params, Args) \
    PL_CONNECT_TRIPLE((*hub), Subject)
    if (motor) {
        PL_MOTOR_EVENTS(PL_CONNECT_MOTOR)
    }
    // Without a motor the block above is skipped and bit is still 0, so the hub's starting bit has
    // to be set here.
    bit = kMotorHookCount;
    if (hub) {
        PL_LEVEL_EVENTS(PL_CONNECT_LEVEL)
    }
#undef PL_CONNECT_LEVEL
#undef PL_CONNECT_MOTOR
#undef PL_CONNECT_TRIPLE
#undef PL_CONNECT_ONE
}

}  // namespace Corvane::Framework::Level
