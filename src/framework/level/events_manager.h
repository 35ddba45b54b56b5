#pragma once
// The level events hub: what happens to a level (change, start, completion, failure, draw,
// stages, progress value, score), each subject as a Before/On/After triple. Every raise operation
// writes its trace to the engine log first (these traces stay in release builds), then raises the
// three events in order with its arguments unchanged. No guard, no state, no memory of values.
//
// The scene's one hub is the events manager of the level manager registered with the motor; the
// gameplay hub derives from this class and adds the gameplay events.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/level/level_events.h"

namespace Corvane::Framework::Level {

class EventsManager : public engine::Component {
    PL_COMPONENT(EventsManager, engine::Component, "Corvane.Framework.Level.EventsManager")
public:
#define PL_LEVEL_DECLARE(Subject, Op, Room, Trace, Text, Params, Args) \
    PL_DECLARE_EVENT_TRIPLE(Subject, Params, Args)
    PL_LEVEL_EVENTS(PL_LEVEL_DECLARE)
#undef PL_LEVEL_DECLARE

    EventsManager();
    EventsManager(const EventsManager& other);

    // ChangeLevel, StartLevel, FailLevel, CompleteLevel, DrawLevel, CompleteStage, ChangeStage,
    // ChangeLevelProgressValue, ChangeScoreValue: trace, then the triple.
#define PL_LEVEL_RAISE(Subject, Op, Room, Trace, Text, Params, Args) void Op Params;
    PL_LEVEL_EVENTS(PL_LEVEL_RAISE)
#undef PL_LEVEL_RAISE

    // The scene's hub: the events manager on the object of the level manager registered with
    // the motor (the level manager attaches it there). Null while either is missing. Looked up at
    // each call, so it follows a re-registration.
    static EventsManager* Hub();

protected:
    // Level chunks subscribe many listeners (minions, enemies, sections) while a level spawns:
    // room up front keeps that off the heap once play runs.
    static constexpr std::size_t kHandlerRoom = 16;
    static constexpr std::size_t kCrowdedHandlerRoom = 128;
    // Every minion a pool has started listens for the level's end until it is destroyed: room
    // for the whole pool (160 in the game scene) and then some.
    static constexpr std::size_t kPooledHandlerRoom = 512;

private:
    void ReserveHandlers();
};

}  // namespace Corvane::Framework::Level
