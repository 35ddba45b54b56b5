// The play screen's labels, progress bar and control hints over real runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui_scene.h"

namespace ui_scene {
namespace {

// The half added before the cast rounds to the nearest whole frame, so a float product just under
// a whole number loses none: 2.9 s gives 174 frames and 0.2 s gives 12.
class ViewPlayTest : public UiSceneTest {
protected:
    // Frames of the fixed 1/60 s headless step.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(ViewPlayTest, LevelLabelsShowTheRunDataLevelAndTheNextOne) {
    // Six finished levels make the run data's level 7, one past the stored value; the right-hand
    // label is one more again.
    engine::PlayerPrefs::SetInt("Stats_MaxFinishedLevel", 6);
    BuildUiScene();
    Frames(1);
    EXPECT_EQ(levelFrom->text, "LEVEL 7");
    EXPECT_EQ(levelTo->text, "8");

    // UpdateLevelLabels reads the run data as it is now.
    levelManager->datas->nLevelNumber = 41;
    play->UpdateLevelLabels();
    EXPECT_EQ(levelFrom->text, "LEVEL 41");
    EXPECT_EQ(levelTo->text, "42");
}

TEST_F(ViewPlayTest, CoinLabelFollowsTheBalance) {
    BuildUiScene();
    inventory->SetCoinsCount(1200);
    Frames(1);
    EXPECT_EQ(coins->text, "1200");
    // No frame passes between this call and the check, so the label has to be updated within the
    // balance change itself.
    inventory->DecreaseCoinsCount(1);
    EXPECT_EQ(coins->text, "1199");
    // A negative balance is printed as it is, not clamped to zero.
    inventory->SetCoinsCount(-3);
    EXPECT_EQ(coins->text, "-3");
}

TEST_F(ViewPlayTest, ProgressAndScoreFollowTheLevelEvents) {
    BuildUiScene();
    Frames(1);
    // The arguments are minimum, maximum and value, in that order.
    Hub()->ChangeLevelProgressValue(2.0f, 12.0f, 7.0f);
    EXPECT_FLOAT_EQ(progress->minValue, 2.0f);
    EXPECT_FLOAT_EQ(progress->maxValue, 12.0f);
    EXPECT_FLOAT_EQ(progress->Value(), 7.0f);
    // The slider clamps.
    Hub()->ChangeLevelProgressValue(0.0f, 10.0f, 25.0f);
    EXPECT_FLOAT_EQ(progress->Value(), 10.0f);
    Hub()->ChangeScoreValue(315);
    EXPECT_EQ(score->text, "315");
}

TEST_F(ViewPlayTest, ControlHintsShowForThreeSecondsOfEachRun) {
    BuildUiScene();
    Frames(1);
    EXPECT_FALSE(hints->activeSelf());
    Tap("ButtonPlay");
    EXPECT_TRUE(hints->activeSelf());
    // Three seconds are 180 frames: 174 stay short of that and the next 12 go past it.
    Seconds(2.9f);
    EXPECT_TRUE(hints->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(hints->activeSelf());
}

TEST_F(ViewPlayTest, ARunStartedWithinThreeSecondsHasItsHintsHiddenByTheEarlierTimer) {
    BuildUiScene();
    Frames(1);
    motor->StartGame();
    Seconds(2.0f);
    motor->ExitGame(true);
    motor->StartGame();
    EXPECT_TRUE(hints->activeSelf());
    // 120 + 66 = 186 frames since the first start, but just 66 since the second, so only the first
    // run's timer can have hidden the hints here.
    Seconds(1.1f);
    EXPECT_FALSE(hints->activeSelf());
    // The second timer's own hide, later, finds them hidden already.
    Seconds(2.0f);
    EXPECT_FALSE(hints->activeSelf());
}

TEST_F(ViewPlayTest, LabelsWithoutAuthoredTargetsAreLeftAlone) {
    BuildUiScene();
    Frames(1);
    // The targets are cleared after the first frame, so the labels already hold their starting
    // texts and an unwanted write would show.
    play->tmpLevelFrom = nullptr;
    play->tmpVirtualCurrency = nullptr;
    play->sliderLevelProgress = nullptr;
    play->goControlsHelpers = nullptr;
    levelManager->datas->nLevelNumber = 9;
    play->UpdateLevelLabels();
    inventory->SetCoinsCount(77);
    Hub()->ChangeLevelProgressValue(0.0f, 1.0f, 1.0f);
    motor->StartGame();
    // This target is still set: a missing neighbour must not stop UpdateLevelLabels from writing
    // the other label.
    EXPECT_EQ(levelTo->text, "10");
    EXPECT_EQ(levelFrom->text, "LEVEL 1");
    EXPECT_NE(coins->text, "77");
    EXPECT_FLOAT_EQ(progress->Value(), 0.0f);
    EXPECT_FALSE(hints->activeSelf());
}

}  // namespace
}  // namespace ui_scene
