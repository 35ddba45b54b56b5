/*
 * Checks the search that turns a button's name into a screen point where a tap would really reach
 * it. Two views hold a button of the same name, so the answer depends on which view is showing,
 * whether something covers it and whether the button can be used. When no button qualifies, the
 * result is empty.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// The two screens of a finish and a main view that both have a "ButtonPlay", with a loading view
// that can cover them.
class TouchTargetTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        canvas = MakeCanvas();
        main = MakeView(canvas, "ViewMain", false);
        mainPlay = MakeButton(main->gameObject(), "ButtonPlay", {540, 600});
        finish = MakeView(canvas, "ViewFinish", false);
        finishPlay = MakeButton(finish->gameObject(), "ButtonPlay", {300, 1200});
        // Created last, so it lies above the other two views, and its background fills the screen
        // once shown.
        loading = MakeView(canvas, "ViewLoading", false);
        GameObject* bg = eng->CreateGameObject("LoadingBackground", loading->transform());
        bg->AddComponent<Image>();
    }

    GameObject* canvas = nullptr;
    View* main = nullptr;
    View* finish = nullptr;
    View* loading = nullptr;
    Button* mainPlay = nullptr;
    Button* finishPlay = nullptr;
};

}  // namespace

TEST_F(TouchTargetTest, AnswersTheCentreOfTheElementATapWouldReach) {
    EXPECT_FALSE(FindTouchTarget("ButtonPlay")) << "every view hidden";
    finish->Show(false);
    EXPECT_EQ(FindTouchTarget("ButtonPlay"), Vector2(300, 1200));
    // Hidden before the main view appears, so only one "ButtonPlay" can be reached at a time.
    finish->Hide(false);
    main->Show(false);
    EXPECT_EQ(FindTouchTarget("ButtonPlay"), Vector2(540, 600));
    loading->Show(false);
    EXPECT_FALSE(FindTouchTarget("ButtonPlay")) << "covered by the loading screen";
    loading->Hide(true);
    EXPECT_EQ(FindTouchTarget("ButtonPlay"), Vector2(540, 600)) << "a hiding view takes no touch";
    mainPlay->interactable = false;
    EXPECT_FALSE(FindTouchTarget("ButtonPlay"));
    // Restored so that the next check fails for the inactive object alone.
    mainPlay->interactable = true;
    mainPlay->gameObject()->SetActive(false);
    EXPECT_FALSE(FindTouchTarget("ButtonPlay"));
    EXPECT_FALSE(FindTouchTarget("NoSuchButton"));
}

TEST_F(TouchTargetTest, ScreenSizeAndTheInputScriptTapAgree) {
    eng->SetScreenSize(720, 1280);
    finish->Show(false);
    std::optional<Vector2> at = FindTouchTarget("ButtonPlay");
    ASSERT_TRUE(at);
    // The answer is in pixels, not canvas units: the scale is 720 / 1080 = 2/3, so (300, 1200)
    // becomes (200, 800).
    EXPECT_NEAR(at->x, 200.0f, 1e-3);
    EXPECT_NEAR(at->y, 800.0f, 1e-3);
    Counter& clicks = Watch(finishPlay);
    // The point goes back unchanged into a tap, which proves that both sides use the same
    // coordinates.
    Tap(*at);
    EXPECT_EQ(clicks.count, 1);
}
