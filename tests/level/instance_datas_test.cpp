/*
 * Checks the per-run data (level, stage, score, counters, run duration) against the motor that
 * drives it and the statistics that outlive a run. The tests steer the motor through launch,
 * start, pause, finish and exit, then compare the fields of the run data with the stored
 * preferences and the statistics object. Launching computes the level from the highest finished
 * level, so the tests set that statistic before they launch. Time passes only through stepped
 * frames of 1/60 s, which makes the expected durations exact up to float rounding. A second
 * fixture leaves the scene unbuilt so that its tests choose the order of creation.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/player_prefs.h"
#include "support/game_fixture.h"

using engine::PlayerPrefs;

namespace {

class InstanceDatasTest : public testing_support::GameTest {
protected:
    void SetUp() override { BuildScene(); }

    // Dereferences the level manager's component, so it works only once SetUp has built the scene.
    Corvane::Game::LevelManagement::InstanceDatas& datas() { return *levelManager->datas; }
    // Launch and start, then play for `frames` frames of 1/60 s.
    void Play(bool bIsRematch, int frames = 0) {
        motor->StartGameInstantly(bIsRematch);
        Frames(frames);
    }
    int Stored(std::string_view key, int def = 0) { return PlayerPrefs::GetInt(key, def); }
};

TEST_F(InstanceDatasTest, FreshInstallStartsAtLevelOne) {
    motor->LaunchNewGame(false);
    EXPECT_EQ(datas().nLevelNumber, 1);
}

TEST_F(InstanceDatasTest, WinStoresTheLevelAndAdvances) {
    // Must come before the launch, which takes the highest finished level plus one: 3 gives level
    // 4.
    stats->SetMaxFinishedLevel(3);
    Play(false);
    ASSERT_EQ(datas().GetCurrentLevel(), 4);
    motor->FinishGame(true);
    EXPECT_EQ(Stored("Stats_LastFinishedLevel"), 4);
    EXPECT_EQ(Stored("Stats_MaxFinishedLevel"), 4);
    EXPECT_EQ(datas().nLevelNumber, 5);
    EXPECT_EQ(Stored("Stats_PlayedGamesCount"), 1);
    motor->LaunchNewGame(false);
    EXPECT_EQ(datas().nLevelNumber, 5);
}

TEST_F(InstanceDatasTest, LossThenRetryKeepsTheLevelAndResetsTheRun) {
    stats->SetMaxFinishedLevel(3);
    Play(false);
    datas().IncreaseScore(40);
    datas().nStageNumber = 2;
    datas().bIsLevelFinished = true;
    motor->FinishGame(false);
    Play(true);
    EXPECT_EQ(datas().nLevelNumber, 4);
    EXPECT_EQ(datas().nScore, 0);
    EXPECT_EQ(datas().nStageNumber, 1);
    EXPECT_FALSE(datas().bIsLevelFinished);
    // One finish was counted; starting the rematch adds nothing, and the loss leaves the highest
    // finished level at 3.
    EXPECT_EQ(Stored("Stats_PlayedGamesCount"), 1);
    EXPECT_EQ(Stored("Stats_MaxFinishedLevel"), 3);
}

TEST_F(InstanceDatasTest, LossThenNewGameRecomputesFromTheStatistics) {
    stats->SetMaxFinishedLevel(3);
    Play(false);
    datas().SetCurrentLevel(9);  // whatever the run did, a new game reads the statistics
    motor->FinishGame(false);
    Play(false);
    EXPECT_EQ(datas().nLevelNumber, 4);
}

TEST_F(InstanceDatasTest, HighscoreOnlyForStrictlyGreaterScores) {
    Play(false);
    motor->FinishGame(true);  // score 0
    // With nothing stored, a score of 0 does not beat the highscore, so not even the key is
    // written.
    EXPECT_FALSE(PlayerPrefs::HasKey("Stats_Highscore"));
    Play(false);
    datas().SetScore(12);
    motor->FinishGame(true);
    EXPECT_EQ(stats->GetHighscore(), 12);
    Play(false);
    datas().SetScore(5);
    motor->FinishGame(true);
    EXPECT_EQ(stats->GetHighscore(), 12);
    // A lost run never offers its score.
    Play(false);
    datas().SetScore(99);
    motor->FinishGame(false);
    EXPECT_EQ(stats->GetHighscore(), 12);
}

TEST_F(InstanceDatasTest, RunDurationIsGameTimeInPlaying) {
    motor->LaunchNewGame(false);
    Frames(30);  // launched, not started: not play time
    motor->StartGame();
    Frames(60);
    motor->PauseGame();
    Frames(45);  // paused: not play time
    motor->ResumeGame();
    Frames(30);
    motor->FinishGame(true);
    // 60 frames before the pause and 30 after it make 90 / 60 = 1.5 s.
    EXPECT_NEAR(datas().fRunDuration, 1.5f, 1e-4f);
    EXPECT_NEAR(stats->GetTotalPlayDuration(), 1.5f, 1e-4f);
    // The finished stretch is over: later frames add nothing until the next run.
    Frames(20);
    Play(false, 60);
    // Drops the earlier lines so that the single line counted below comes from this finish.
    log.Clear();
    motor->FinishGame(false);
    EXPECT_NEAR(datas().fRunDuration, 1.0f, 1e-4f);
    EXPECT_NEAR(stats->GetTotalPlayDuration(), 2.5f, 1e-4f);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind at position 0 is a prefix test. The line opens with 1.5, the total before this run,
    // although the stored total is 2.5 by now.
    EXPECT_EQ(log.lines[0].rfind("Total Play Duration: 1.5", 0), 0u) << log.lines[0];
}

TEST_F(InstanceDatasTest, RelaunchWhilePlayingStartsTheDurationAfresh) {
    Play(false, 30);
    motor->ExitGame(true);
    EXPECT_FLOAT_EQ(datas().fRunDuration, 0.0f);
    motor->StartGame();
    Frames(12);
    motor->FinishGame(true);
    // Only the 12 frames after the relaunch count, 12 / 60 = 0.2 s; the 30 earlier ones would have
    // made it 0.7.
    EXPECT_NEAR(datas().fRunDuration, 0.2f, 1e-4f);
}

TEST_F(InstanceDatasTest, FirstInputFlagFollowsTheMotorAndResetsOnLaunch) {
    motor->LaunchNewGame(false);
    EXPECT_FALSE(datas().bIsGameGotStartInput);
    motor->GameGotFirstInputAfterGameStart();
    EXPECT_TRUE(datas().bIsGameGotStartInput);
    motor->LaunchNewGame(true);
    EXPECT_FALSE(datas().bIsGameGotStartInput);
}

TEST_F(InstanceDatasTest, DisabledRunDataIgnoresTheMotor) {
    motor->LaunchNewGame(false);
    datas().SetEnabled(false);
    // A marker: it survives the next launch only if the disabled component misses the reset.
    datas().SetScore(3);
    motor->LaunchNewGame(false);
    EXPECT_EQ(datas().nScore, 3);
    datas().SetEnabled(true);
    motor->LaunchNewGame(false);
    EXPECT_EQ(datas().nScore, 0);
    // One subscription per enable: a finish counts one played game.
    motor->StartGame();
    motor->FinishGame(false);
    EXPECT_EQ(Stored("Stats_PlayedGamesCount"), 1);
}

TEST_F(InstanceDatasTest, GetCurrentLevelLogsEveryCall) {
    motor->LaunchNewGame(false);
    log.Clear();
    datas().GetCurrentLevel();
    datas().GetCurrentLevel();
    EXPECT_EQ(log.Count("GetCurrentLevel: 1"), 2);
}

TEST_F(InstanceDatasTest, CountersTakeSignedAmountsAndWrap) {
    datas().IncreaseCoins(5);
    datas().IncreaseCoins(-8);
    EXPECT_EQ(datas().GetCoins(), -3);
    datas().SetGems(std::numeric_limits<std::int32_t>::max());
    datas().IncreaseGems(1);
    // One past 2147483647 comes out as -2147483648, so the counter must neither clamp nor trap.
    EXPECT_EQ(datas().GetGems(), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(datas().IsHighscore());
}

class InstanceDatasCreationTest : public testing_support::GameTest {};

TEST_F(InstanceDatasCreationTest, CreationReadsTheStatisticsWhenTheyAreThere) {
    AddMotor();
    AddStats();
    stats->SetMaxFinishedLevel(6);
    // Has to follow the statistics, since the run data reads them while it is being created: 6
    // finished gives level 7.
    AddLevelManager();
    EXPECT_EQ(levelManager->datas->nLevelNumber, 7);
    EXPECT_TRUE(levelManager->datas->listTutorialBoundaries.empty());
}

TEST_F(InstanceDatasCreationTest, WithoutStatisticsTheFirstLaunchStillSetsTheLevel) {
    AddMotor();
    AddLevelManager();
    // Without statistics the level stays at 0 until a launch finds them.
    EXPECT_EQ(levelManager->datas->nLevelNumber, 0);
    AddStats();
    Frames(1);
    motor->LaunchNewGame(false);
    EXPECT_EQ(levelManager->datas->nLevelNumber, 1);
}

}  // namespace
