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

namespace Corvane::Framework::Level {

class EventsManager : public engine::Component {
    PL_COMPONENT(EventsManager, engine::Component, "Corvane.Framework.Level.EventsManager")
public:
    using BeforeLevelChangeDelegate = void(std::int32_t nLevel);
    using OnLevelChangeDelegate = void(std::int32_t nLevel);
    using AfterLevelChangeDelegate = void(std::int32_t nLevel);
    engine::Event<BeforeLevelChangeDelegate> BeforeLevelChange;
    engine::Event<OnLevelChangeDelegate> OnLevelChange;
    engine::Event<AfterLevelChangeDelegate> AfterLevelChange;

    using BeforeLevelStartDelegate = void(std::int32_t nLevel);
    using OnLevelStartDelegate = void(std::int32_t nLevel);
    using AfterLevelStartDelegate = void(std::int32_t nLevel);
    engine::Event<BeforeLevelStartDelegate> BeforeLevelStart;
    engine::Event<OnLevelStartDelegate> OnLevelStart;
    engine::Event<AfterLevelStartDelegate> AfterLevelStart;

    using BeforeLevelCompleteDelegate = void(std::int32_t nLevel);
    using OnLevelCompleteDelegate = void(std::int32_t nLevel);
    using AfterLevelCompleteDelegate = void(std::int32_t nLevel);
    engine::Event<BeforeLevelCompleteDelegate> BeforeLevelComplete;
    engine::Event<OnLevelCompleteDelegate> OnLevelComplete;
    engine::Event<AfterLevelCompleteDelegate> AfterLevelComplete;

    using BeforeLevelFailDelegate = void(std::int32_t nLevel);
    using OnLevelFailDelegate = void(std::int32_t nLevel);
    using AfterLevelFailDelegate = void(std::int32_t nLevel);
    engine::Event<BeforeLevelFailDelegate> BeforeLevelFail;
    engine::Event<OnLevelFailDelegate> OnLevelFail;
    engine::Event<AfterLevelFailDelegate> AfterLevelFail;

    using BeforeLevelDrawDelegate = void(std::int32_t nLevel);
    using OnLevelDrawDelegate = void(std::int32_t nLevel);
    using AfterLevelDrawDelegate = void(std::int32_t nLevel);
    engine::Event<BeforeLevelDrawDelegate> BeforeLevelDraw;
    engine::Event<OnLevelDrawDelegate> OnLevelDraw;
    engine::Event<AfterLevelDrawDelegate> AfterLevelDraw;

    using BeforeStageCompleteDelegate = void(std::int32_t nStage);
    using OnStageCompleteDelegate = void(std::int32_t nStage);
    using AfterStageCompleteDelegate = void(std::int32_t nStage);
    engine::Event<BeforeStageCompleteDelegate> BeforeStageComplete;
    engine::Event<OnStageCompleteDelegate> OnStageComplete;
    engine::Event<AfterStageCompleteDelegate> AfterStageComplete;

    using BeforeStageChangeDelegate = void(std::int32_t nStage);
    using OnStageChangeDelegate = void(std::int32_t nStage);
    using AfterStageChangeDelegate = void(std::int32_t nStage);
    engine::Event<BeforeStageChangeDelegate> BeforeStageChange;
    engine::Event<OnStageChangeDelegate> OnStageChange;
    engine::Event<AfterStageChangeDelegate> AfterStageChange;

    using BeforeLevelProgressValueChangeDelegate = void(float fMin, float fMax, float fVal);
    using OnLevelProgressValueChangeDelegate = void(float fMin, float fMax, float fVal);
    using AfterLevelProgressValueChangeDelegate = void(float fMin, float fMax, float fVal);
    engine::Event<BeforeLevelProgressValueChangeDelegate> BeforeLevelProgressValueChange;
    engine::Event<OnLevelProgressValueChangeDelegate> OnLevelProgressValueChange;
    engine::Event<AfterLevelProgressValueChangeDelegate> AfterLevelProgressValueChange;

    using BeforeScoreValueChangeDelegate = void(std::int32_t nScore);
    using OnScoreValueChangeDelegate = void(std::int32_t nScore);
    using AfterScoreValueChangeDelegate = void(std::int32_t nScore);
    engine::Event<BeforeScoreValueChangeDelegate> BeforeScoreValueChange;
    engine::Event<OnScoreValueChangeDelegate> OnScoreValueChange;
    engine::Event<AfterScoreValueChangeDelegate> AfterScoreValueChange;

    EventsManager();
    EventsManager(const EventsManager& other);

    void ChangeLevel(std::int32_t nLevel);
    void StartLevel(std::int32_t nLevel);
    void FailLevel(std::int32_t nLevel);
    void CompleteLevel(std::int32_t nLevel);
    void DrawLevel(std::int32_t nLevel);
    void CompleteStage(std::int32_t nStage);
    void ChangeStage(std::int32_t nStage);
    void ChangeLevelProgressValue(float fMin, float fMax, float fVal);
    void ChangeScoreValue(std::int32_t nScore);

    // The scene's hub: the events manager on the object of the level manager registered with
    // the motor (the level manager attaches it there). Null while either is missing. Looked up at
    // each call, so it follows a re-registration.
    static EventsManager* Hub();

protected:
    // Level chunks subscribe many listeners (minions, enemies, sections) while a level spawns:
    // room up front keeps that off the heap once play runs.
    static constexpr std::size_t kHandlerRoom = 16;
    static constexpr std::size_t kCrowdedHandlerRoom = 128;

private:
    void ReserveHandlers();
};

}  // namespace Corvane::Framework::Level
