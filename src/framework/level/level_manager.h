#pragma once
// Base of the game's level manager. It relays the motor's lifecycle events and the level events
// to virtual hooks of the same names and parameters, so a subclass reacts by overriding hooks;
// an override of a hook that has a body here calls the base hook first. It owns the holders a
// level's objects are placed under and clears the previous level's objects before each launch.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "framework/game/state.h"
#include "framework/level/level_theme.h"

namespace Corvane::Framework::Game {
class Motor;
}

namespace Corvane::Framework::Level {

class EventsManager;
class InstanceDatas;
class LevelController;

class LevelManager : public engine::Component {
    PL_COMPONENT(LevelManager, engine::Component, "Corvane.Framework.Level.LevelManager")
    PL_FIELDS(LevelManager, PL_FIELD(trLevelEnvironmentHolder), PL_FIELD(trLevelPlatformHolder),
              PL_FIELD(trLevelDestructiblesHolder), PL_FIELD(trLevelPooledObjectsHolder),
              PL_FIELD(aLevelThemes))
public:
    // Attached by this base's creation step only. A subclass that replaces that step leaves them
    // empty: reach the level hub through the motor (EventsManager::Hub()).
    engine::Ref<EventsManager> Events;
    engine::Ref<InstanceDatas> Datas;
    engine::Ref<LevelController> Controller;

protected:
    using GameState = Game::GameState;

    engine::Ref<engine::Transform> trLevelEnvironmentHolder;
    // Each spawned level chunk goes under this one.
    engine::Ref<engine::Transform> trLevelPlatformHolder;
    engine::Ref<engine::Transform> trLevelDestructiblesHolder;
    // Never cleared here.
    engine::Ref<engine::Transform> trLevelPooledObjectsHolder;
    std::vector<LevelTheme> aLevelThemes;

    void OnCreate() override;
    void OnStart() override;
    // Subscribes the 57 relays; the level hub is looked up now, so the registered level manager
    // and its events manager must exist. Without a hub only the motor's events are relayed.
    void OnEnable() override;
    // Unsubscribes exactly what OnEnable subscribed, from the same sources.
    void OnDisable() override;

    // Lifecycle hooks, relayed from the motor.
    virtual void BeforeGameInitialize() {}
    virtual void OnGameInitialize() {}
    virtual void AfterGameInitialize() {}
    virtual void BeforeStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void OnStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void AfterStateChange(GameState /*gsOld*/, GameState /*gsNew*/) {}
    virtual void BeforeLaunchNewGame(bool bIsRematch);
    virtual void OnLaunchNewGame(bool /*bIsRematch*/) {}
    virtual void AfterLaunchNewGame(bool bIsRematch);
    virtual void BeforeGameStart();
    virtual void OnGameStart();
    virtual void AfterGameStart();
    virtual void BeforeGamePause() {}
    virtual void OnGamePause() {}
    virtual void AfterGamePause() {}
    virtual void BeforeGameResume() {}
    virtual void OnGameResume() {}
    virtual void AfterGameResume() {}
    virtual void BeforeGameRevive() {}
    virtual void OnGameRevive() {}
    virtual void AfterGameRevive() {}
    virtual void BeforeGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void OnGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void AfterGameWaitingUserActionAtFinish(bool /*bWin*/) {}
    virtual void BeforeGameFinish(bool /*bWin*/) {}
    virtual void OnGameFinish(bool bWin);
    virtual void AfterGameFinish(bool /*bWin*/) {}
    virtual void BeforeGameExit() {}
    virtual void OnGameExit() {}
    virtual void AfterGameExit() {}

    // Level hooks, relayed from the level events hub.
    virtual void BeforeLevelChange(std::int32_t /*nLevel*/) {}
    virtual void OnLevelChange(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelChange(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelStart(std::int32_t /*nLevel*/) {}
    virtual void OnLevelStart(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelStart(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void OnLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelComplete(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelFail(std::int32_t /*nLevel*/) {}
    virtual void OnLevelFail(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelFail(std::int32_t /*nLevel*/) {}
    virtual void BeforeLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void OnLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void AfterLevelDraw(std::int32_t /*nLevel*/) {}
    virtual void BeforeStageComplete(std::int32_t /*nStage*/) {}
    virtual void OnStageComplete(std::int32_t /*nStage*/) {}
    virtual void AfterStageComplete(std::int32_t /*nStage*/) {}
    virtual void BeforeStageChange(std::int32_t /*nStage*/) {}
    virtual void OnStageChange(std::int32_t /*nStage*/) {}
    virtual void AfterStageChange(std::int32_t /*nStage*/) {}
    virtual void BeforeLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void OnLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void AfterLevelProgressValueChange(float /*fMin*/, float /*fMax*/, float /*fVal*/) {}
    virtual void BeforeScoreValueChange(std::int32_t /*nScore*/) {}
    virtual void OnScoreValueChange(std::int32_t /*nScore*/) {}
    virtual void AfterScoreValueChange(std::int32_t /*nScore*/) {}

    // Releases every pooled object (they leave their parents, so they survive), then destroys
    // the direct children of the platform, environment and destructibles holders.
    virtual void ClearPreviousLevelObjects();
    // Destroys the direct children of trParent (their own children go with them), inactive ones
    // too, at the end of the frame. Nothing when trParent is absent.
    virtual void DestroyChildObjects(engine::Transform* trParent);

private:
    engine::Ref<Game::Motor> relayMotor;
    engine::Ref<EventsManager> relayHub;
};

}  // namespace Corvane::Framework::Level
