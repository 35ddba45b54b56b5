/*
 * Expands the one event table twice, first to reserve handler room for each event and then to
 * define the operations that raise them.
 */
#include "game/events/events_manager.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(EventsManager);

EventsManager::EventsManager() {
    ReserveGameplayHandlers();
}

// Copies only the base: the gameplay events start out default-constructed, without the source's
// handlers, and so need their room reserved again.
EventsManager::EventsManager(const EventsManager& other) : Framework::Level::EventsManager(other) {
    ReserveGameplayHandlers();
}

void EventsManager::ReserveGameplayHandlers() {
#define PL_GAMEPLAY_RESERVE(Name, Op, Room, Params, Args) Name.Reserve(Room);
#define PL_GAMEPLAY_RESERVE_PAIR(First, Second, Op, Room, Params, Args) \
    First.Reserve(Room);                                                \
    Second.Reserve(Room);
    PL_GAMEPLAY_EVENTS(PL_GAMEPLAY_RESERVE, PL_GAMEPLAY_RESERVE_PAIR)
#undef PL_GAMEPLAY_RESERVE
#undef PL_GAMEPLAY_RESERVE_PAIR
}

// Params and Args bring their own parentheses, so the LevelSpawned row becomes a method whose body
// is AfterLevelSpawned.Raise(levelData).
#define PL_GAMEPLAY_RAISE(Name, Op, Room, Params, Args) \
    void EventsManager::Op Params {                     \
        Name.Raise Args;                                \
    }
#define PL_GAMEPLAY_RAISE_PAIR(First, Second, Op, Room, Params, Args) \
    void EventsManager::Op Params {                                   \
        First.Raise Args;                                             \
        Second.Raise Args;                                            \
    }
PL_GAMEPLAY_EVENTS(PL_GAMEPLAY_RAISE, PL_GAMEPLAY_RAISE_PAIR)
#undef PL_GAMEPLAY_RAISE
#undef PL_GAMEPLAY_RAISE_PAIR

}  // namespace Corvane::Game::LevelManagement
