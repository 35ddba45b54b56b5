#include "framework/level/events_manager.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "framework/game/motor.h"
#include "framework/level/number_text.h"

namespace Corvane::Framework::Level {

PL_REGISTER_COMPONENT(EventsManager);

namespace {

// The purple trace, straight to the engine log so it stays in release builds.
void Trace(std::string_view text) {
    engine::Log::Info(text);
}

// One reused buffer: the level controller raises progress and score changes during play, and a
// trace must not cost a heap allocation once the buffer has grown. Main thread only.
std::string& TraceBuffer(std::string_view prefix) {
    static std::string text;
    text.assign(prefix);
    return text;
}

void TraceWithInt(std::string_view prefix, std::int32_t value) {
    if (!engine::Log::Enabled(engine::LogLevel::Info))
        return;
    std::string& text = TraceBuffer(prefix);
    NumberText::AppendInt(text, value);
    engine::Log::Info(text);
}

}  // namespace

EventsManager::EventsManager() {
    ReserveHandlers();
}

EventsManager::EventsManager(const EventsManager& other) : engine::Component(other) {
    ReserveHandlers();
}

void EventsManager::ReserveHandlers() {
    auto reserve = [](std::size_t n, auto&... events) { (events.Reserve(n), ...); };
    reserve(kHandlerRoom, BeforeLevelChange, OnLevelChange, AfterLevelChange, BeforeLevelStart,
            OnLevelStart, AfterLevelStart, BeforeLevelComplete, AfterLevelComplete, BeforeLevelFail,
            AfterLevelFail, BeforeLevelDraw, OnLevelDraw, AfterLevelDraw, BeforeStageComplete,
            OnStageComplete, AfterStageComplete, BeforeStageChange, OnStageChange, AfterStageChange,
            BeforeLevelProgressValueChange, OnLevelProgressValueChange,
            AfterLevelProgressValueChange, BeforeScoreValueChange, OnScoreValueChange,
            AfterScoreValueChange);
    // Every pooled minion listens to these two.
    reserve(kCrowdedHandlerRoom, OnLevelComplete, OnLevelFail);
}

void EventsManager::ChangeLevel(std::int32_t nLevel) {
    TraceWithInt("<color='purple'>LevelManagement.EventsManager OnLevelChange: </color>", nLevel);
    BeforeLevelChange.Raise(nLevel);
    OnLevelChange.Raise(nLevel);
    AfterLevelChange.Raise(nLevel);
}

void EventsManager::StartLevel(std::int32_t nLevel) {
    Trace("<color='purple'>LevelManagement.EventsManager OnLevelStart</color>");
    BeforeLevelStart.Raise(nLevel);
    OnLevelStart.Raise(nLevel);
    AfterLevelStart.Raise(nLevel);
}

void EventsManager::FailLevel(std::int32_t nLevel) {
    Trace("<color='purple'>LevelManagement.EventsManager OnLevelFail</color>");
    BeforeLevelFail.Raise(nLevel);
    OnLevelFail.Raise(nLevel);
    AfterLevelFail.Raise(nLevel);
}

void EventsManager::CompleteLevel(std::int32_t nLevel) {
    Trace("<color='purple'>LevelManagement.EventsManager OnLevelComplete</color>");
    BeforeLevelComplete.Raise(nLevel);
    OnLevelComplete.Raise(nLevel);
    AfterLevelComplete.Raise(nLevel);
}

void EventsManager::DrawLevel(std::int32_t nLevel) {
    Trace("<color='purple'>LevelManagement.EventsManager OnLevelDraw</color>");
    BeforeLevelDraw.Raise(nLevel);
    OnLevelDraw.Raise(nLevel);
    AfterLevelDraw.Raise(nLevel);
}

void EventsManager::CompleteStage(std::int32_t nStage) {
    TraceWithInt("<color='purple'>LevelManagement.EventsManager OnStageComplete: </color>", nStage);
    BeforeStageComplete.Raise(nStage);
    OnStageComplete.Raise(nStage);
    AfterStageComplete.Raise(nStage);
}

void EventsManager::ChangeStage(std::int32_t nStage) {
    TraceWithInt("<color='purple'>LevelManagement.EventsManager OnStageChange: </color>", nStage);
    BeforeStageChange.Raise(nStage);
    OnStageChange.Raise(nStage);
    AfterStageChange.Raise(nStage);
}

void EventsManager::ChangeLevelProgressValue(float fMin, float fMax, float fVal) {
    if (engine::Log::Enabled(engine::LogLevel::Info)) {
        std::string& text = TraceBuffer(
            "<color='purple'>LevelManagement.EventsManager LevelProgressValueChange</color> Min: ");
        NumberText::AppendFloat(text, fMin);
        text += " Max: ";
        NumberText::AppendFloat(text, fMax);
        text += " Val: ";
        NumberText::AppendFloat(text, fVal);
        engine::Log::Info(text);
    }
    BeforeLevelProgressValueChange.Raise(fMin, fMax, fVal);
    OnLevelProgressValueChange.Raise(fMin, fMax, fVal);
    AfterLevelProgressValueChange.Raise(fMin, fMax, fVal);
}

void EventsManager::ChangeScoreValue(std::int32_t nScore) {
    TraceWithInt("<color='purple'>LevelManagement.EventsManager ChangeScoreValue: </color>",
                 nScore);
    BeforeScoreValueChange.Raise(nScore);
    OnScoreValueChange.Raise(nScore);
    AfterScoreValueChange.Raise(nScore);
}

EventsManager* EventsManager::Hub() {
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return nullptr;
    engine::Component* levelManager = motor->LevelManager<engine::Component>();
    return levelManager ? levelManager->GetComponent<EventsManager>() : nullptr;
}

}  // namespace Corvane::Framework::Level
