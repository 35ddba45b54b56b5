/*
 * Walks the motor and level event tables at compile time and turns each row into three
 * connections, so that raising a Before, On or After event calls the RelayHooks method of the same
 * name.
 */
#include "framework/level/relayed_events.h"

#include "framework/game/motor.h"
#include "framework/level/events_manager.h"

namespace Corvane::Framework::Level {

void RelayHooks::ConnectRelays(engine::Connections& into, Game::Motor* motor, EventsManager* hub) {
#define PL_CONNECT_TRIPLE(source, Subject)                                    \
    into.Connect(source.Before##Subject, this, &RelayHooks::Before##Subject); \
    into.Connect(source.On##Subject, this, &RelayHooks::On##Subject);         \
    into.Connect(source.After##Subject, this, &RelayHooks::After##Subject);
// The parentheses around *motor matter: the macro appends a member access, which would otherwise
// bind to the pointer first.
#define PL_CONNECT_MOTOR(Subject, Params, Args) PL_CONNECT_TRIPLE((*motor), Subject)
#define PL_CONNECT_LEVEL(Subject, Op, Room, Trace, Text, Params, Args) \
    PL_CONNECT_TRIPLE((*hub), Subject)
    if (motor) {
        PL_MOTOR_EVENTS(PL_CONNECT_MOTOR)
    }
    if (hub) {
        PL_LEVEL_EVENTS(PL_CONNECT_LEVEL)
    }
#undef PL_CONNECT_LEVEL
#undef PL_CONNECT_MOTOR
#undef PL_CONNECT_TRIPLE
}

}  // namespace Corvane::Framework::Level
