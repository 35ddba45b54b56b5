// The bot in-process: how it plays a level (never inside a danger stretch while the enemies
// shoot, minions from the production units, shots from the stretch) and its retry after a failed
// level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "framework/game/motor.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/modules.h"
#include "support/run_program.h"

namespace {

using Corvane::Framework::Game::Motor;
namespace Character = Corvane::Game::LevelMechanics::Character;
namespace Building = Corvane::Game::LevelMechanics::Building;

app::Options BotOptions(int levels) {
    app::Options o;
    o.dataDir = testing_support::MakeTempDir("paintline-bot") + "/data";
    o.logLevel = "off";
    o.autoplay = true;
    o.levels = levels;
    return o;
}

Corvane::Game::LevelManagement::LevelManager* Manager() {
    return Corvane::Game::Modules::LevelManager();
}

// What the hub saw while the bot played.
struct Seen {
    int entriesInDanger = 0;
    int entries = 0;
    int enemyShots = 0;
    int playerShots = 0;
    int minionHits = 0;
};
Seen seen;

void OnEnters(Corvane::Game::LevelMechanics::Zone::DangerZoneTriggerController*) {
    ++seen.entries;
    const auto* manager = Manager();
    if (const auto* level = manager ? manager->controller.get() : nullptr;
        level && level->bIsDanger)
        ++seen.entriesInDanger;
}
void OnEnemyShot(Character::EnemyCharacterController*, Character::PlayerCharacterController*) {
    ++seen.enemyShots;
}
void OnPlayerShot(Character::PlayerCharacterController*) {
    ++seen.playerShots;
}
void OnMinionHit(Building::EnemyTowerController*, Character::MinionCharacterController*) {
    ++seen.minionHits;
}

TEST(AutoplayBot, KeepsOutOfDangerPhasesAndAttacksWithMinionsAndShots) {
    app::HeadlessGame game(BotOptions(2));
    ASSERT_TRUE(game.Start());
    seen = {};
    Corvane::Game::LevelManagement::EventsManager* hub = nullptr;
    for (int frames = 0; !game.done() && frames < 60 * 300; ++frames) {
        game.StepFrame();
        if (!hub && Manager() && Manager()->eventsManager) {
            hub = Manager()->eventsManager.get();
            hub->OnPlayerEntersDangerZone.Subscribe(&OnEnters);
            hub->OnEnemyFiredShotAtPlayer.Subscribe(&OnEnemyShot);
            hub->OnPlayerFiredShot.Subscribe(&OnPlayerShot);
            hub->OnMinionHitsTower.Subscribe(&OnMinionHit);
        }
    }
    ASSERT_TRUE(game.done());
    ASSERT_EQ(game.outcomes().size(), 2u);
    EXPECT_TRUE(game.outcomes()[0].won);
    EXPECT_TRUE(game.outcomes()[1].won);
    // Both levels' stretches can be crossed within a safe phase: the bot never needs to be
    // where the enemies shoot.
    EXPECT_GT(seen.entries, 2);
    EXPECT_EQ(seen.entriesInDanger, 0);
    EXPECT_EQ(seen.enemyShots, 0);
    EXPECT_GT(seen.playerShots, 0);
    EXPECT_GT(seen.minionHits, 0);
    if (Manager() && Manager()->eventsManager.get() == hub) {
        hub->OnPlayerEntersDangerZone.Unsubscribe(&OnEnters);
        hub->OnEnemyFiredShotAtPlayer.Unsubscribe(&OnEnemyShot);
        hub->OnPlayerFiredShot.Unsubscribe(&OnPlayerShot);
        hub->OnMinionHitsTower.Unsubscribe(&OnMinionHit);
    }
}

TEST(AutoplayBot, ReportsAFailedLevelAndRetriesIt) {
    app::HeadlessGame game(BotOptions(1));
    ASSERT_TRUE(game.Start());

    // Into the level and a few seconds of play, then the level is lost.
    int frames = 0;
    auto playing = [] {
        const Motor* motor = Motor::Instance();
        return motor && motor->IsGamePlaying();
    };
    for (; frames < 1200 && !playing(); ++frames)
        game.StepFrame();
    ASSERT_TRUE(playing());
    for (int i = 0; i < 180; ++i)
        game.StepFrame();
    ASSERT_TRUE(playing());
    auto* manager = Corvane::Game::Modules::LevelManager();
    manager->eventsManager->FailLevel(manager->datas->nLevelNumber);
    EXPECT_FALSE(playing());

    while (!game.done() && frames++ < 60 * 120)
        game.StepFrame();
    ASSERT_TRUE(game.done());
    const std::vector<app::LevelOutcome>& outcomes = game.outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].level, 1);
    EXPECT_FALSE(outcomes[0].won);
    EXPECT_NEAR(outcomes[0].gameSeconds, 3.0, 0.1);
    // The retry plays the same level again, to a win, which ends a one-level run.
    EXPECT_EQ(outcomes[1].level, 1);
    EXPECT_TRUE(outcomes[1].won);
    EXPECT_GT(outcomes[1].coins, 0);
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace

namespace {

// The window losing focus mid-level pauses the game; the bot taps RESUME and wins the level.
TEST(AutoplayBot, ResumesAGamePausedByFocusLoss) {
    app::HeadlessGame game(BotOptions(1));
    ASSERT_TRUE(game.Start());
    int pauses = 0;
    int pausedFrames = 0;
    for (int frame = 0; !game.done() && frame < 60 * 200; ++frame) {
        Motor* motor = Motor::Instance();
        const auto state = motor ? motor->GetState() : Corvane::Framework::Game::GameState::NONE;
        if (state == Corvane::Framework::Game::GameState::PLAYING && pauses < 2 &&
            game.engine().time().time > 8.0 + 4.0 * pauses) {
            game.engine().SetApplicationPaused(true);
            game.engine().SetApplicationPaused(false);
            ++pauses;
        }
        pausedFrames += state == Corvane::Framework::Game::GameState::PAUSED ? 1 : 0;
        game.StepFrame();
    }
    EXPECT_EQ(pauses, 2);
    EXPECT_GT(pausedFrames, 0);
    // Each RESUME is followed by the three-second countdown with the game still paused.
    EXPECT_LT(pausedFrames, pauses * (3 * 60 + 30)) << "the bot left the game paused";
    ASSERT_EQ(game.outcomes().size(), 1u);
    EXPECT_TRUE(game.outcomes().front().won);
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
