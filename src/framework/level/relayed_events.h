#pragma once
// The hooks that the base level manager and the base view relay the motor's 30 lifecycle events
// and the level hub's 27 events to: one virtual hook per event, of the same name and parameters,
// in the tables' order (motor_events.h, level_events.h). Every hook does nothing here; a class
// that derives from RelayHooks overrides the ones it needs.
#include "engine/core/connection.h"
#include "framework/game/motor_events.h"
#include "framework/level/level_events.h"

namespace Corvane::Framework::Game {
class Motor;
}

namespace Corvane::Framework::Level {

class EventsManager;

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

    // Connects every hook to its event of `motor` and of `hub` (each when given), into `into`.
    // Member pointers to the virtual hooks: an override is what gets called.
    void ConnectRelays(engine::Connections& into, Game::Motor* motor, EventsManager* hub);
};

}  // namespace Corvane::Framework::Level
