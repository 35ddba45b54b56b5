/*
 * Loads the scene into the base test's engine, subscribes four counting handlers to the game's
 * event hub and leaves the test where the pilot can take over. Load has to run first: the
 * accessors walk from the Motor instance to the level manager without null checks, and hub_ is
 * empty until then. The handlers are plain static functions, so their counts live in one static
 * Tally that outlasts a single test.
 */
#pragma once
// The shipped game scene with in-memory preferences, a touch pilot and tallies of the hub
// events that pay coins or cost paint.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "framework/game/motor.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "playthrough/touch_pilot.h"
#include "support/game_fixture.h"
#include "support/scene_path.h"

namespace playthrough {

// Hub events seen since the scene was loaded.
struct Tally {
    int shotsOnTowers = 0;
    int minionHits = 0;
    int hitsOnPlayer = 0;
    int towerDeaths = 0;
};

class Playthrough : public testing_support::GameTest {
protected:
    // The handlers come off while the hub still exists, hence before the engine is reset. An empty
    // hub_ means that Load did not get as far as subscribing.
    ~Playthrough() override {
        if (hub_)
            Unsubscribe();
        eng.reset();
    }

    // Loads the game scene with `finishedLevels` already won and waits on the main screen.
    void Load(int finishedLevels = 0) {
        // Written before the scene loads, so that objects reading it while they start up already
        // find the value.
        engine::PlayerPrefs::SetInt("Stats_MaxFinishedLevel", finishedLevels);
        engine::LoadError error;
        // A failed ASSERT returns from Load alone; the calling test runs on unless it checks for a
        // fatal failure.
        ASSERT_TRUE(engine::LoadScene(*eng, "scenes/game.json", &error)) << error.ToString();
        hub_ = Manager()->eventsManager.get();
        ASSERT_NE(hub_, nullptr);
        // Zeroed before subscribing, so that counts from an earlier test in the same process do
        // not leak in.
        tally() = {};
        hub_->OnPlayerShootsTower.Subscribe(&CountShot);
        hub_->OnMinionHitsTower.Subscribe(&CountMinionHit);
        hub_->OnPlayerGotDamageAtPoint.Subscribe(&CountHitOnPlayer);
        hub_->OnEnemyTowerDie.Subscribe(&CountTowerDeath);
        Frames(40);
    }

    Corvane::Game::LevelManagement::LevelManager* Manager() const {
        return Motor::Instance()->LevelManager<Corvane::Game::LevelManagement::LevelManager>();
    }
    Corvane::Game::LevelManagement::LevelController* Controller() const {
        return Manager()->controller.get();
    }
    Corvane::Game::LevelManagement::InstanceDatas* Run() const { return Manager()->datas.get(); }

    // An object by its path of names from a scene root ("Canvas/ViewFinish/WinScreen").
    engine::GameObject* Find(std::string_view path) const {
        return test_support::FindPath(*eng, path);
    }

    static Tally& tally() {
        static Tally t;
        return t;
    }

    TouchPilot pilot{*eng};

private:
    using PlayerCharacterController =
        Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
    using EnemyTowerController = Corvane::Game::LevelMechanics::Building::EnemyTowerController;
    using MinionCharacterController =
        Corvane::Game::LevelMechanics::Character::MinionCharacterController;

    static void CountShot(PlayerCharacterController*, EnemyTowerController*) {
        ++tally().shotsOnTowers;
    }
    static void CountMinionHit(EnemyTowerController*, MinionCharacterController*) {
        ++tally().minionHits;
    }
    static void CountHitOnPlayer(PlayerCharacterController*, engine::Vector3) {
        ++tally().hitsOnPlayer;
    }
    static void CountTowerDeath(EnemyTowerController*) { ++tally().towerDeaths; }

    // Mirrors the subscriptions in Load: an event added there needs its line here too.
    void Unsubscribe() {
        hub_->OnPlayerShootsTower.Unsubscribe(&CountShot);
        hub_->OnMinionHitsTower.Unsubscribe(&CountMinionHit);
        hub_->OnPlayerGotDamageAtPoint.Unsubscribe(&CountHitOnPlayer);
        hub_->OnEnemyTowerDie.Unsubscribe(&CountTowerDeath);
    }

    engine::Ref<Corvane::Game::LevelManagement::EventsManager> hub_;
};

}  // namespace playthrough
