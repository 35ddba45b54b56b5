/*
 * Checks the statistics kept in PlayerPrefs: their defaults, their key names, and the rules by
 * which they are raised or overwritten. The fixture adds the motor and the statistics and runs one
 * frame; the inventory is left out and added by the one test that needs its events. Values go in
 * through the manager and are read back either through its getters or directly by key, which ties
 * the tests to the names that saved progress is stored under.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/prefs/player_prefs.h"
#include "support/game_fixture.h"

using engine::PlayerPrefs;
using FrameworkStats = Corvane::Framework::Storage::PlayerStatsManager;

namespace {

class PlayerStatsTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        AddMotor();
        AddStats();
        Frames(1);
    }
};

TEST_F(PlayerStatsTest, FreshInstallDefaults) {
    // Each getter is a pointer to a const member function wrapped in std::function, so it is
    // called with the manager as its argument.
    struct Case {
        const char* name;
        std::function<int(const FrameworkStats&)> get;
        int value;
    };
    const Case cases[] = {
        {"highscore", &FrameworkStats::GetHighscore, 0},
        {"max finished level", &FrameworkStats::GetMaxFinishedLevel, 0},
        {"last finished level", &FrameworkStats::GetLastFinishedLevel, 0},
        {"tutorial played", &FrameworkStats::GetTutorialPlayed, 0},
        {"played games", &FrameworkStats::GetPlayedGamesCount, 0},
        {"max unlocked milestone", &FrameworkStats::GetMaxUnlockedMilestone, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.get(*stats), c.value) << c.name;
    // Checked apart from the table because it is a float and the table holds ints.
    EXPECT_EQ(stats->GetTotalPlayDuration(), 0.0f);
}

TEST_F(PlayerStatsTest, ValuesLiveUnderTheirKeys) {
    stats->SetMaxFinishedLevel(7);
    stats->SetLastFinishedLevel(6);
    stats->SetTutorialPlayed(2);
    // Two calls from a default of 0 give the 2 expected below; the single milestone step starts
    // from the default 3 and gives 4.
    stats->IncreasePlayedGamesCount();
    stats->IncreasePlayedGamesCount();
    stats->IncreaseTotalPlayDuration(12.5f);
    stats->UpdateIfHighscore(40);
    stats->IncreaseMaxUnlockedMilestone();
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_MaxFinishedLevel"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_LastFinishedLevel"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_TutorialPlayed"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_PlayedGamesCount"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("Stats_TotalPlayDuration"), 12.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_Highscore"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_MaxUnlockedMilestone"), 4);
}

TEST_F(PlayerStatsTest, HighscoreNeedsAStrictlyGreaterValue) {
    // 0 only equals the default, so nothing is written and the key stays absent. After 1 is
    // stored, another 1 is no highscore but 2 is.
    stats->UpdateIfHighscore(0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Stats_Highscore"));
    stats->UpdateIfHighscore(1);
    EXPECT_EQ(stats->GetHighscore(), 1);
    EXPECT_FALSE(stats->IsHighscore(1));
    EXPECT_TRUE(stats->IsHighscore(2));
    stats->UpdateIfHighscore(-4);
    EXPECT_EQ(stats->GetHighscore(), 1);
}

TEST_F(PlayerStatsTest, SettersStoreWithoutComparing) {
    stats->SetMaxFinishedLevel(7);
    // The lower value replaces the higher one, so "max" is not enforced by the setter; a caller
    // that wants a maximum has to compare first. The milestone likewise goes below its default of
    // 3.
    stats->SetMaxFinishedLevel(2);
    EXPECT_EQ(stats->GetMaxFinishedLevel(), 2);
    stats->SetMaxUnlockedMilestone(1);
    EXPECT_EQ(stats->GetMaxUnlockedMilestone(), 1);
}

TEST_F(PlayerStatsTest, PlayDurationAddsUp) {
    stats->IncreaseTotalPlayDuration(0.0f);
    EXPECT_EQ(stats->GetTotalPlayDuration(), 0.0f);
    // 1.25, 2.5 and their sum 3.75 have exact binary forms, so comparing floats for equality holds
    // here.
    stats->IncreaseTotalPlayDuration(1.25f);
    stats->IncreaseTotalPlayDuration(0.0f);
    stats->IncreaseTotalPlayDuration(2.5f);
    EXPECT_EQ(stats->GetTotalPlayDuration(), 3.75f);
}

TEST_F(PlayerStatsTest, StatisticsDoNotRaiseTheInventoryEvents) {
    AddInventory();
    static int raised = 0;
    // The static keeps its value when the tests are repeated in one process, so it is reset before
    // the handlers are subscribed.
    raised = 0;
    inventory->OnStorageHighscoreChange.Subscribe(+[] { ++raised; });
    inventory->OnStoragePlayedGamesCountChange.Subscribe(+[] { ++raised; });
    inventory->OnStorageMaxUnlockedMilestoneChange.Subscribe(+[] { ++raised; });
    // The three calls really change what is stored (10 beats the default 0), so the silence is not
    // due to a skipped write.
    stats->UpdateIfHighscore(10);
    stats->IncreasePlayedGamesCount();
    stats->IncreaseMaxUnlockedMilestone();
    EXPECT_EQ(raised, 0);
}

TEST_F(PlayerStatsTest, GameStatisticsRegisterAndGreet) {
    EXPECT_EQ(motor->PlayerStatsManager<FrameworkStats>(), stats);
    EXPECT_EQ(log.Count("Hello from <color='green'>PlayerStatsManager</color>"), 1);
}

}  // namespace
