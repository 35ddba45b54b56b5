#include "framework/level/events_manager.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "framework/game/motor.h"
#include "framework/level/number_text.h"

namespace Corvane::Framework::Level {

PL_REGISTER_COMPONENT(EventsManager);

namespace {

// The purple traces go straight to the engine log so they stay in release builds. Each returns
// the writer the raise operation hands its arguments to.
struct TraceText {
    std::string_view text;
    template <class... A>
    void operator()(const A&...) const {
        engine::Log::Info(text);
    }
};

// One reused buffer: the level controller raises progress and score changes during play, and a
// trace must not cost a heap allocation once the buffer has grown. Main thread only.
std::string& TraceBuffer(std::string_view prefix) {
    static std::string text;
    text.assign(prefix);
    return text;
}

struct TraceValue {
    std::string_view prefix;
    void operator()(std::int32_t value) const {
        if (!engine::Log::Enabled(engine::LogLevel::Info))
            return;
        std::string& text = TraceBuffer(prefix);
        NumberText::AppendInt(text, value);
        engine::Log::Info(text);
    }
};

struct TraceProgress {
    std::string_view prefix;
    void operator()(float fMin, float fMax, float fVal) const {
        if (!engine::Log::Enabled(engine::LogLevel::Info))
            return;
        std::string& text = TraceBuffer(prefix);
        text += " Min: ";
        NumberText::AppendFloat(text, fMin);
        text += " Max: ";
        NumberText::AppendFloat(text, fMax);
        text += " Val: ";
        NumberText::AppendFloat(text, fVal);
        engine::Log::Info(text);
    }
};

}  // namespace

EventsManager::EventsManager() {
    ReserveHandlers();
}

EventsManager::EventsManager(const EventsManager& other) : engine::Component(other) {
    ReserveHandlers();
}

// Level chunks subscribe many listeners while a level spawns; every pooled minion listens to
// completion and failure.
void EventsManager::ReserveHandlers() {
#define PL_LEVEL_RESERVE(Subject, Op, Room, Trace, Text, Params, Args) \
    Before##Subject.Reserve(Room);                                     \
    On##Subject.Reserve(Room);                                         \
    After##Subject.Reserve(Room);
    PL_LEVEL_EVENTS(PL_LEVEL_RESERVE)
#undef PL_LEVEL_RESERVE
}

#define PL_LEVEL_RAISE(Subject, Op, Room, Trace, Text, Params, Args) \
    void EventsManager::Op Params {                                  \
        Trace{Text} Args;                                            \
        Before##Subject.Raise Args;                                  \
        On##Subject.Raise Args;                                      \
        After##Subject.Raise Args;                                   \
    }
PL_LEVEL_EVENTS(PL_LEVEL_RAISE)
#undef PL_LEVEL_RAISE

EventsManager* EventsManager::Hub() {
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return nullptr;
    engine::Component* levelManager = motor->LevelManager<engine::Component>();
    return levelManager ? levelManager->GetComponent<EventsManager>() : nullptr;
}

}  // namespace Corvane::Framework::Level
