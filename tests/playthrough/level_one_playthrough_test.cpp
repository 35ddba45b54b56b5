// Level 1 of the shipped game scene from the launch to its end, with touches only: the play
// button tapped by name, then one finger held and lifted. A won run stores the statistics and
// the coins the hub events paid; a run that stands in the danger stretch with no paint is failed
// by the enemies and advances nothing.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_mesh_generator.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "playthrough/playthrough_fixture.h"

namespace {

using engine::PlayerPrefs;
using GameState = Corvane::Framework::Game::GameState;

class LevelOnePlaythrough : public playthrough::Playthrough {
protected:
    void ExpectFinishScreen(bool won) {
        engine::GameObject* win = Find("Canvas/ViewFinish/WinScreen");
        engine::GameObject* fail = Find("Canvas/ViewFinish/FailScreen");
        ASSERT_NE(win, nullptr);
        ASSERT_NE(fail, nullptr);
        EXPECT_EQ(win->activeSelf(), won);
        EXPECT_EQ(fail->activeSelf(), !won);
        EXPECT_EQ(Motor::Instance()->GetState(), GameState::FINISHED);
    }
    std::int64_t ExpectedCoins() const {
        return 5000LL * tally().towerDeaths + 30LL * tally().shotsOnTowers +
               15LL * tally().minionHits;
    }
};

TEST_F(LevelOnePlaythrough, TouchesAloneWinLevelOneAndStoreTheResult) {
    Load();
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
    EXPECT_EQ(Run()->GetCurrentLevel(), 1);
    ASSERT_TRUE(pilot.PlayUntilFinished(120.0)) << "level 1 not finished in 2 minutes of play";
    Frames(60);  // the finish screen fades in

    ExpectFinishScreen(true);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_MaxFinishedLevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_LastFinishedLevel", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_PlayedGamesCount", -1), 1);
    EXPECT_GT(PlayerPrefs::GetFloat("Stats_TotalPlayDuration", 0.0f), 5.0f);
    // Both towers died, by at least 240 / 11 shots; the careful pilot was never hit.
    EXPECT_EQ(tally().towerDeaths, 2);
    EXPECT_GE(tally().shotsOnTowers, 22);
    EXPECT_EQ(tally().hitsOnPlayer, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount", -1), ExpectedCoins());

    // The finish screen's play button goes on to level 2 at once.
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    Frames(6);
    EXPECT_EQ(Run()->GetCurrentLevel(), 2);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
}

TEST_F(LevelOnePlaythrough, StandingInTheStretchThroughDangerWithNoPaintFailsTheLevel) {
    Load();
    ASSERT_TRUE(pilot.Tap("ButtonPlay"));
    auto* player = Controller()->GetPlayer();
    ASSERT_NE(player, nullptr);
    auto* movement = player->GetMovementController();
    const auto* danger = movement->GetDangerChannel();
    ASSERT_NE(danger, nullptr);

    // Run to the middle of the stretch and stand there: the calm spends the paint on the
    // towers, then the enemies' shots take what is left and fail the run on the empty stack.
    const double middle = (danger->clipFrom + danger->clipTo) / 2.0;
    eng->input().Down(0, playthrough::kHoldPoint);
    for (int i = 0; i < 600 && movement->splineFollower->result().fraction < middle; ++i)
        Frames(1);
    eng->input().Up(0);
    Frames(1);
    ASSERT_TRUE(movement->bIsPlayerInDangerZone);
    EXPECT_FALSE(movement->IsMoving());
    for (int i = 0; i < 60 * 60 && !Run()->bIsLevelFinished; ++i)
        Frames(1);
    ASSERT_TRUE(Run()->bIsLevelFinished) << "the enemies never failed the run";
    EXPECT_EQ(player->nPaintStack, 0);
    EXPECT_GE(tally().hitsOnPlayer, 1);
    EXPECT_LT(tally().towerDeaths, 2);
    Frames(60);

    ExpectFinishScreen(false);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_MaxFinishedLevel", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_LastFinishedLevel", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Stats_PlayedGamesCount", -1), 1);
    // What the shots earned before the end is kept.
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsCount", -1), ExpectedCoins());

    // Retry plays level 1 again.
    ASSERT_TRUE(pilot.Tap("ButtonRetry"));
    Frames(6);
    EXPECT_EQ(Run()->GetCurrentLevel(), 1);
    EXPECT_EQ(Motor::Instance()->GetState(), GameState::PLAYING);
}

}  // namespace
