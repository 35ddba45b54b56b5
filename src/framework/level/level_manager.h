#pragma once
// Base of the game's level manager. It relays the motor's lifecycle events and the level events
// to the virtual hooks of RelayHooks (same names and parameters), so a subclass reacts by
// overriding hooks and names itself with PL_RELAY_HOOKS; only overridden hooks are connected. An
// override of a hook that has a body here calls the base hook first. It owns
// the holders a level's objects are placed under and clears the previous level's objects before
// each launch.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "framework/game/state.h"
#include "framework/level/level_theme.h"
#include "framework/level/relayed_events.h"

namespace Corvane::Framework::Game {
class Motor;
}

namespace Corvane::Framework::Level {

class EventsManager;
class InstanceDatas;
class LevelController;

class LevelManager : public engine::Component, public RelayHooks {
    PL_COMPONENT(LevelManager, engine::Component, "Corvane.Framework.Level.LevelManager")
    PL_RELAY_HOOKS(LevelManager)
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
    // Connects the 57 relays; the level hub is looked up now, so the registered level manager
    // and its events manager must exist. Without a hub only the motor's events are relayed.
    void OnEnable() override;
    // Ends every connection OnEnable made.
    void OnDisable() override;

    // The relays and whatever else a subclass connects while enabled; emptied on disable.
    engine::Connections connections;

    // The relayed hooks with a body here (the rest do nothing, see RelayHooks).
    void BeforeLaunchNewGame(bool bIsRematch) override;
    void AfterLaunchNewGame(bool bIsRematch) override;
    void BeforeGameStart() override;
    void OnGameStart() override;
    void AfterGameStart() override;
    void OnGameFinish(bool bWin) override;

    // Releases every pooled object (they leave their parents, so they survive), then destroys
    // the direct children of the platform, environment and destructibles holders.
    virtual void ClearPreviousLevelObjects();
    // Destroys the direct children of trParent (their own children go with them), inactive ones
    // too, at the end of the frame. Nothing when trParent is absent.
    virtual void DestroyChildObjects(engine::Transform* trParent);
};

}  // namespace Corvane::Framework::Level
