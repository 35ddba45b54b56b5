/*
 * Plays a level built from chunk templates in a running engine and checks the danger cycle, tower
 * payments, level completion and the progress and score feed. The event handlers are plain
 * functions, so what they observe goes into file-level recorders that the test classes clear on
 * construction. A test builds its scene, usually through Play, then raises hub or motor events and
 * reads back both the recorders and the game state. Timing tests must also send the first input,
 * because starting the game alone does not begin the danger cycle.
 */
#include "level_flow/level_flow_fixture.h"

namespace level_flow {
namespace {

struct Recorder {
    int nDangerStarts = 0;
    int nDangerPasses = 0;
    int nCompletions = 0;
    // Starts at -1 so that a completion seen with an empty purse (0) differs from no completion at
    // all.
    std::int32_t nCoinsAtCompletion = -1;
    std::vector<double> starts;
    std::vector<double> passes;
};
Recorder g_rec;
// Dereferenced by OnComplete, so Play sets it before subscribing that handler, and the fixture
// clears it only after unsubscribing.
Corvane::Game::Storage::InventoryManager* g_inventory = nullptr;

void OnDangerStart(LevelController*) {
    ++g_rec.nDangerStarts;
    g_rec.starts.push_back(engine::Engine::Current().time().time);
}
void OnDangerPass(LevelController*) {
    ++g_rec.nDangerPasses;
    g_rec.passes.push_back(engine::Engine::Current().time().time);
}
void OnComplete(std::int32_t) {
    ++g_rec.nCompletions;
    // The balance is read inside the event, which lets a test tell coins paid before completion
    // from coins paid after it.
    g_rec.nCoinsAtCompletion = g_inventory->GetCoinsCount();
}

class LevelControllerTest : public LevelFlowTest {
protected:
    LevelControllerTest() { g_rec = {}; }
    ~LevelControllerTest() override {
        // The hub stays null in a test that never built a scene. Unsubscribing works here because
        // the base destructor, which resets the engine, runs after this one.
        if (hub) {
            hub->AfterDangerStart.Unsubscribe(&OnDangerStart);
            hub->AfterDangerPass.Unsubscribe(&OnDangerPass);
            hub->OnLevelComplete.Unsubscribe(&OnComplete);
        }
        g_inventory = nullptr;
    }
    // A spawned level whose chunk has `nTowers` towers; the game is started.
    LevelController* Play(int nTowers, float fInterval = 5.0f, float fDuration = 5.0f) {
        GameObject* chunk = MakeChunk("Chunk", nTowers);
        auto* ctrl = chunk->GetComponent<LevelController>();
        // The timings go on the template before the level is spawned. The controller returned
        // below is the manager's own, not this one.
        ctrl->fDangerInterval = fInterval;
        ctrl->fDangerDuration = fDuration;
        BuildWithChunks({chunk, MakeChunk("Other")});
        // Gives the manager frames to launch and spawn the level before anything is recorded or
        // the game is started.
        Frames(4);
        g_inventory = inventory;
        hub->AfterDangerStart.Subscribe(&OnDangerStart);
        hub->AfterDangerPass.Subscribe(&OnDangerPass);
        hub->OnLevelComplete.Subscribe(&OnComplete);
        motor->StartGame();
        return manager->controller.get();
    }
    EnemyTowerController* Tower(LevelController* ctrl, std::size_t i) {
        return ctrl->listEnemyTowers[i].get();
    }
    double Now() const { return eng->time().time; }
};

TEST_F(LevelControllerTest, SetUpFindsPathsAndTowersDepthFirstAndLogs) {
    GameObject* chunk = MakeChunk("Chunk", 2);
    GameObject* group = AddChild(chunk, "Group");
    AddPath(group, "Inner", 5.0f, 0.2, 0.3);
    AddTower(group, "InnerTower");
    GameObject* off = AddChild(chunk, "Inactive");
    AddPath(off, "Hidden", 5.0f, 0.2, 0.3);
    AddTower(off, "HiddenTower");
    // Of the three paths and four towers built, this branch's path and tower must be skipped,
    // leaving two paths and three towers. InnerTower has index 2 because its group was added after
    // Tower0 and Tower1.
    off->SetActive(false);
    BuildWithChunks({chunk, MakeChunk("Other")});
    Frames(3);
    LevelController* ctrl = manager->controller.get();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_EQ(ctrl->aSplines.size(), 2u);
    EXPECT_EQ(ctrl->aSplines[0]->gameObject()->name(), "Path");
    EXPECT_EQ(ctrl->aSplines[1]->gameObject()->name(), "Inner");
    ASSERT_EQ(ctrl->listEnemyTowers.size(), 3u);
    EXPECT_EQ(Tower(ctrl, 2)->gameObject()->name(), "InnerTower");
}

TEST_F(LevelControllerTest, PathsWithThreeMaterialsStartSafeOthersStayUntouched) {
    GameObject* chunk = MakeChunk("Chunk", 1);
    AddPath(chunk, "TwoMaterials", 5.0f, 0.2, 0.3, 2);
    BuildWithChunks({chunk, MakeChunk("Other")});
    Frames(4);
    LevelController* ctrl = manager->controller.get();
    auto* tinted = ctrl->aSplines[0]->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(tinted->sharedMaterial(2)->color(), LevelController::colSafePath);
    auto* plain = ctrl->aSplines[1]->GetComponent<engine::MeshRenderer>();
    // Checks that the colour property is absent, not that it has some default value, so any write
    // to the two-material path would show.
    for (std::size_t i = 0; i < plain->materialCount(); ++i)
        EXPECT_FALSE(plain->sharedMaterial(i)->HasProperty(engine::Material::kColor)) << i;
}

TEST_F(LevelControllerTest, DangerCycleRunsIntervalThenDurationOverAndOver) {
    LevelController* ctrl = Play(1, 2.0f, 1.0f);
    // Five seconds at 60 frames per second, well past the 2 s interval, so a cycle that had begun
    // with StartGame would already have raised a start.
    Frames(300);
    EXPECT_EQ(g_rec.nDangerStarts, 0);  // no cycle before the first input
    const double t0 = Now();
    motor->GameGotFirstInputAfterGameStart();
    // With a 2 s interval and 1 s of danger the period is 3 s: starts fall at 2, 5 and 8 s, passes
    // at 3 and 6 s. The 5 extra frames carry the run just past the third start.
    Frames(8 * 60 + 5);
    ASSERT_GE(g_rec.starts.size(), 3u);
    ASSERT_GE(g_rec.passes.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        // The tolerance of 0.02 s is a little more than one frame (1/60 s), since events can only
        // land on frame boundaries.
        EXPECT_NEAR(g_rec.starts[k] - t0, 2.0 + 3.0 * static_cast<double>(k), 0.02) << k;
        EXPECT_NEAR(g_rec.passes[k] - t0, 3.0 + 3.0 * static_cast<double>(k), 0.02) << k;
    }
    EXPECT_EQ(ctrl->bIsDanger, g_rec.nDangerStarts > g_rec.nDangerPasses);
}

TEST_F(LevelControllerTest, SecondFirstInputRestartsTheCycleWithTheInterval) {
    LevelController* ctrl = Play(1, 5.0f, 5.0f);
    motor->GameGotFirstInputAfterGameStart();
    Frames(3 * 60);
    const double tRestart = Now();
    motor->GameGotFirstInputAfterGameStart();
    // This reaches 7 s after the first input but only 4 s after the second. A surviving first
    // cycle would have raised its start at 5 s; the restarted one is due at 8 s.
    Frames(4 * 60);  // past the first cycle's 5 s mark
    EXPECT_EQ(g_rec.nDangerStarts, 0);
    Frames(2 * 60);
    ASSERT_EQ(g_rec.nDangerStarts, 1);
    EXPECT_NEAR(g_rec.starts[0] - tRestart, 5.0, 0.02);
    EXPECT_TRUE(ctrl->bIsDanger);
    // Stopped about one second into a 5 s danger stretch. The 15 s that follow show that stopping
    // ends the loop without raising the pass still pending.
    ctrl->ToggleDangerTimingLoop(false);
    Frames(15 * 60);
    EXPECT_EQ(g_rec.nDangerStarts, 1);
    EXPECT_EQ(g_rec.nDangerPasses, 0);
}

TEST_F(LevelControllerTest, HitsPayWhateverTheTower) {
    Play(1);
    inventory->SetCoinsCount(0);
    // A null tower is enough to be paid for a hit: 15 coins for a minion's, then 30 for the
    // player's shot, 45 together.
    hub->MinionHitsTower(nullptr, nullptr);
    EXPECT_EQ(inventory->GetCoinsCount(), 15);
    hub->PlayerShootsTower(nullptr, nullptr);
    EXPECT_EQ(inventory->GetCoinsCount(), 45);
}

TEST_F(LevelControllerTest, EveryTowerPaysAndTheLastCompletesBeforeItsPayment) {
    LevelController* ctrl = Play(3);
    inventory->SetCoinsCount(0);
    for (std::size_t i = 0; i < 2; ++i) {
        // Kill only sets the damage equal to the health and raises nothing, so the death event has
        // to be sent by hand.
        Kill(Tower(ctrl, i));
        hub->EnemyTowerDie(Tower(ctrl, i));
        EXPECT_EQ(ctrl->GetAliveEnemyTowersCount(), static_cast<std::int32_t>(2 - i));
    }
    EXPECT_EQ(inventory->GetCoinsCount(), 10000);
    EXPECT_EQ(g_rec.nCompletions, 0);
    Kill(Tower(ctrl, 2));
    hub->EnemyTowerDie(Tower(ctrl, 2));
    EXPECT_EQ(g_rec.nCompletions, 1);
    // Two deaths at 5000 each make 10000 when completion is raised; the third payment arrives
    // afterwards and brings the total to 15000.
    EXPECT_EQ(g_rec.nCoinsAtCompletion, 10000);
    EXPECT_EQ(inventory->GetCoinsCount(), 15000);
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
}

TEST_F(LevelControllerTest, TowersOfAnotherChunkChangeNothing) {
    LevelController* ctrl = Play(1);
    GameObject* stray = eng->CreateGameObject("StrayTower");
    auto* other = stray->AddComponent<EnemyTowerController>();
    Kill(other);
    inventory->SetCoinsCount(0);
    const int nCompletions = g_rec.nCompletions;
    // Neither a tower missing from the controller's list nor a null one may pay, complete the
    // level or lower the alive count.
    hub->EnemyTowerDie(other);
    hub->EnemyTowerDie(nullptr);
    EXPECT_EQ(inventory->GetCoinsCount(), 0);
    EXPECT_EQ(g_rec.nCompletions, nCompletions);
    EXPECT_NE(motor->GetState(), GameState::FINISHED);
    EXPECT_EQ(ctrl->GetAliveEnemyTowersCount(), 1);
}

TEST_F(LevelControllerTest, LevelNumberZeroBlocksCompletionAndTheLastPayment) {
    LevelController* ctrl = Play(1);
    inventory->SetCoinsCount(0);
    // Changed only after the level is in play, so spawning is unaffected and just the handling of
    // the last death sees the zero.
    datas->nLevelNumber = 0;
    Kill(Tower(ctrl, 0));
    hub->EnemyTowerDie(Tower(ctrl, 0));
    EXPECT_EQ(g_rec.nCompletions, 0);
    EXPECT_EQ(inventory->GetCoinsCount(), 0);
}

// A death that lands after the run was lost pays its coins but completes nothing.
TEST_F(LevelControllerTest, DeathAfterAFailedRunDoesNotCompleteTheLevel) {
    LevelController* ctrl = Play(1);
    inventory->SetCoinsCount(0);
    hub->FailLevel(datas->GetCurrentLevel());
    ASSERT_TRUE(datas->bIsLevelFinished);
    ASSERT_EQ(motor->GetState(), GameState::FINISHED);
    Kill(Tower(ctrl, 0));
    hub->EnemyTowerDie(Tower(ctrl, 0));
    EXPECT_EQ(g_rec.nCompletions, 0);
    EXPECT_EQ(inventory->GetCoinsCount(), 5000);
    EXPECT_EQ(stats->GetMaxFinishedLevel(), 0);
    EXPECT_EQ(datas->GetCurrentLevel(), 1);
}

// The play view's bar and score are fed from here: progress as destroyed tower health over the
// towers' total health, the score as the coins the run earns, each raised once a frame at most.
struct HudRecorder {
    std::vector<engine::Vector3> progress;  // min, max, value
    std::vector<std::int32_t> scores;
    // Names of progress and completion events in the order they arrived; score events are not
    // logged here.
    std::vector<std::string> order;
};
HudRecorder g_hud;
void OnProgress(float fMin, float fMax, float fVal) {
    g_hud.progress.emplace_back(fMin, fMax, fVal);
    g_hud.order.push_back("progress");
}
void OnScore(std::int32_t n) {
    g_hud.scores.push_back(n);
}
void OnCompleteOrder(std::int32_t) {
    g_hud.order.push_back("complete");
}

class LevelHudFeedTest : public LevelControllerTest {
protected:
    LevelHudFeedTest() { g_hud = {}; }
    ~LevelHudFeedTest() override {
        if (hub) {
            hub->AfterLevelProgressValueChange.Unsubscribe(&OnProgress);
            hub->AfterScoreValueChange.Unsubscribe(&OnScore);
            hub->OnLevelComplete.Unsubscribe(&OnCompleteOrder);
        }
    }
    LevelController* PlayRecorded(int nTowers) {
        LevelController* ctrl = Play(nTowers);
        // Subscribed after Play has started the game, so reports raised during the start are not
        // recorded.
        hub->AfterLevelProgressValueChange.Subscribe(&OnProgress);
        hub->AfterScoreValueChange.Subscribe(&OnScore);
        hub->OnLevelComplete.Subscribe(&OnCompleteOrder);
        return ctrl;
    }
    // A shot lands as the game lands it: the hit event, then the damage.
    void Shoot(EnemyTowerController* tower, std::int32_t nDamage) {
        hub->PlayerShootsTower(nullptr, tower);
        tower->IncreaseDamage(nDamage);
    }
};

TEST_F(LevelHudFeedTest, ProgressFollowsDestroyedHealthOncePerFrame) {
    LevelController* ctrl = PlayRecorded(2);
    Tower(ctrl, 0)->nHealth = 100;
    Tower(ctrl, 1)->nHealth = 300;
    // Lets a frame pass with the new health values before the recorder is cleared, so that only
    // the shots below are counted.
    Frames(1);
    g_hud = {};
    Shoot(Tower(ctrl, 0), 30);
    Shoot(Tower(ctrl, 0), 30);
    EXPECT_TRUE(g_hud.progress.empty()) << "the damage lands after the hit event";
    Frames(1);
    ASSERT_EQ(g_hud.progress.size(), 1u);
    // The total is 100 + 300 = 400 and two shots of 30 destroy 60, reported once for both.
    EXPECT_EQ(g_hud.progress[0], engine::Vector3(0.0f, 400.0f, 60.0f));
    Frames(3);
    EXPECT_EQ(g_hud.progress.size(), 1u) << "no hit, no report";
}

TEST_F(LevelHudFeedTest, OverkillCountsUpToHealthAndTheBarIsFullBeforeTheFinish) {
    LevelController* ctrl = PlayRecorded(2);
    Tower(ctrl, 0)->nHealth = 100;
    Tower(ctrl, 1)->nHealth = 100;
    Frames(1);
    g_hud = {};
    // A dead tower raises its own death; overkill does not run the bar past the total.
    Shoot(Tower(ctrl, 0), 250);
    Frames(1);
    ASSERT_FALSE(g_hud.progress.empty());
    // The 250 damage counts only up to the tower's health of 100, half of the 200 total.
    EXPECT_EQ(g_hud.progress.back(), engine::Vector3(0.0f, 200.0f, 100.0f));
    g_hud = {};
    Shoot(Tower(ctrl, 1), 100);
    // No frame has run since the shot, so the full bar is reported during the death itself, ahead
    // of completion, and does not wait for the per-frame report.
    ASSERT_GE(g_hud.order.size(), 2u);
    EXPECT_EQ(g_hud.order[0], "progress");
    EXPECT_EQ(g_hud.order[1], "complete");
    EXPECT_EQ(g_hud.progress.front(), engine::Vector3(0.0f, 200.0f, 200.0f));
}

TEST_F(LevelHudFeedTest, ScoreGrowsWithEarnedCoinsAndBecomesTheHighscore) {
    LevelController* ctrl = PlayRecorded(1);
    Frames(1);
    hub->PlayerShootsTower(nullptr, nullptr);
    hub->MinionHitsTower(nullptr, nullptr);
    EXPECT_EQ(datas->GetScore(), 45);
    EXPECT_TRUE(g_hud.scores.empty());
    Frames(1);
    EXPECT_EQ(g_hud.scores, std::vector<std::int32_t>{45}) << "one raise for the frame's hits";
    Kill(Tower(ctrl, 0));
    hub->EnemyTowerDie(Tower(ctrl, 0));
    // Completion raises the run's score, and the won run offers it as the highscore; the last
    // tower's coins come after the verdict, as its payment does.
    EXPECT_EQ(g_hud.scores.back(), 45);
    EXPECT_EQ(stats->GetHighscore(), 45);
    // 45 from the hits plus 5000 for the tower. The score stayed at 45 because it was raised
    // before that payment.
    EXPECT_EQ(datas->GetCoins(), 5045);
}

TEST_F(LevelHudFeedTest, ALostRunKeepsScoreZeroWhateverLandsAfterwards) {
    LevelController* ctrl = PlayRecorded(1);
    Frames(1);
    hub->PlayerShootsTower(nullptr, nullptr);
    hub->FailLevel(datas->GetCurrentLevel());
    // Failing drops the 30 already earned to zero, and neither the later death nor the later hit
    // may raise the score again.
    EXPECT_EQ(datas->GetScore(), 0);
    Kill(Tower(ctrl, 0));
    hub->EnemyTowerDie(Tower(ctrl, 0));
    hub->MinionHitsTower(nullptr, nullptr);
    Frames(2);
    EXPECT_EQ(datas->GetScore(), 0);
    EXPECT_EQ(g_hud.scores.back(), 0);
    EXPECT_EQ(stats->GetHighscore(), 0);
}

TEST_F(LevelControllerTest, OnlyTheCurrentChunkTakesPlayerAndDangerZoneEvents) {
    LevelController* ctrl = Play(1);
    EXPECT_TRUE(ctrl->IsThisCurrentLevel());
    hub->PlayerEntersDangerZone(nullptr);
    EXPECT_TRUE(ctrl->bIsPlayerInDangerZone);
    hub->PlayerExitsDangerZone(nullptr);
    EXPECT_FALSE(ctrl->bIsPlayerInDangerZone);

    // The exit above left the flag false, so it staying false after the next enter event shows
    // that a controller whose chunk is no longer current ignores it.
    manager->SetCurrentLevelChunk(manager->listLevels[1].get());
    EXPECT_FALSE(ctrl->IsThisCurrentLevel());
    hub->PlayerEntersDangerZone(nullptr);
    EXPECT_FALSE(ctrl->bIsPlayerInDangerZone);
}

}  // namespace
}  // namespace level_flow
