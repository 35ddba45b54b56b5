#pragma once
// A game scene for the level and storage suites: a motor with its state holder, the game's
// statistics and inventory, and a stand-in for the gameplay level manager that attaches the
// gameplay hub and the game's run data the way the real one does. Preferences live in memory.
#include <memory>

#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
#include "framework/level/level_manager.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "support/engine_fixture.h"

namespace testing_support {

// A direct subclass of the framework's level manager, as the gameplay one is, so the motor takes
// it as the level manager. Only the registration and the hub: the base's relays and holders stay
// off.
class LevelManagerStandIn : public Corvane::Framework::Level::LevelManager {
    PL_COMPONENT(LevelManagerStandIn, Corvane::Framework::Level::LevelManager,
                 "Tests.LevelManagerStandIn")
    PL_RELAY_HOOKS(LevelManagerStandIn)
public:
    Corvane::Game::LevelManagement::EventsManager* eventsManager = nullptr;
    Corvane::Game::LevelManagement::InstanceDatas* datas = nullptr;

protected:
    void OnCreate() override {
        Corvane::Framework::Game::Motor::Instance()->RegisterModule(this);
        eventsManager = gameObject()->AddComponent<Corvane::Game::LevelManagement::EventsManager>();
        datas = gameObject()->AddComponent<Corvane::Game::LevelManagement::InstanceDatas>();
    }
    void OnStart() override {}
    void OnEnable() override {}
    void OnDisable() override {}
};

class GameTest : public EngineTest {
protected:
    using Motor = Corvane::Framework::Game::Motor;
    using GameState = Corvane::Framework::Game::GameState;

    GameTest() { engine::PlayerPrefs::SetStore(prefs.get()); }
    // The scene goes first, while its store is still installed.
    ~GameTest() override { eng.reset(); }

    // The motor with its holder; the motor initialises in the first frame's start phase.
    Motor* AddMotor() {
        engine::GameObject* go = eng->CreateGameObject("Motor");
        motor = go->AddComponent<Motor>();
        go->AddComponent<Corvane::Framework::Game::State>();
        return motor;
    }
    Corvane::Game::Storage::PlayerStatsManager* AddStats() {
        stats = eng->CreateGameObject("Stats")
                    ->AddComponent<Corvane::Game::Storage::PlayerStatsManager>();
        return stats;
    }
    Corvane::Game::Storage::InventoryManager* AddInventory() {
        inventory = eng->CreateGameObject("Inventory")
                        ->AddComponent<Corvane::Game::Storage::InventoryManager>();
        return inventory;
    }
    LevelManagerStandIn* AddLevelManager() {
        levelManager = eng->CreateGameObject("LevelManager")->AddComponent<LevelManagerStandIn>();
        return levelManager;
    }
    // Motor, statistics and level manager, initialised.
    void BuildScene() {
        AddMotor();
        AddStats();
        AddLevelManager();
        Frames(1);
    }

    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::InMemory();
    Motor* motor = nullptr;
    Corvane::Game::Storage::PlayerStatsManager* stats = nullptr;
    Corvane::Game::Storage::InventoryManager* inventory = nullptr;
    LevelManagerStandIn* levelManager = nullptr;
};

}  // namespace testing_support
