// The screen sequence over the lifecycle, driven by real touches on the screens' buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ui_scene.h"

namespace ui_scene {
namespace {

using ::testing::ElementsAre;

// Plays the game flow through button taps and level events on a built scene, then compares the
// logged view changes with the motor's state and the list of visible views. The first group of
// tests builds the scene itself, because it checks the creation step or picks the manager, and
// runs one frame to get through initialisation and launch. The second group starts from a settled
// main screen and calls the controller directly. Logs are cleared just before the action under
// test, so an exact list also proves that nothing else was shown or hidden.
class ScreenSequenceTest : public UiSceneTest {};

TEST_F(ScreenSequenceTest, LoadingMainPlayFinishOverOneGame) {
    BuildUiScene();
    // The manager came before the motor in the scene, so the motor's creation showed loading.
    EXPECT_THAT(viewLog.lines, ElementsAre("+ViewLoading"));
    EXPECT_THAT(Visible(), ElementsAre("ViewLoading"));
    EXPECT_EQ(motor->UIManager(), uiManager);

    // Loading is already visible, yet the coming frame shows it again and raises its events, which
    // is why "+ViewLoading" appears a second time with no hide before it.
    viewLog.lines.clear();
    Frames(1);  // initialise, then the automatic launch
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    EXPECT_THAT(viewLog.lines, ElementsAre("+ViewLoading", "-ViewLoading", "+ViewMain"));
    EXPECT_THAT(Visible(), ElementsAre("ViewMain"));

    viewLog.lines.clear();
    Tap("ButtonPlay");
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    EXPECT_THAT(viewLog.lines, ElementsAre("-ViewMain", "+ViewPlay"));
    EXPECT_THAT(Visible(), ElementsAre("ViewPlay"));

    viewLog.lines.clear();
    Hub()->CompleteLevel(1);
    EXPECT_EQ(motor->GetState(), GameState::FINISHED);
    EXPECT_THAT(viewLog.lines, ElementsAre("-ViewPlay", "+ViewFinish"));
    EXPECT_THAT(Visible(), ElementsAre("ViewFinish"));
    EXPECT_TRUE(winScreen->activeSelf());
    EXPECT_FALSE(failScreen->activeSelf());

    // Hidden screens stay active and keep their objects.
    Settle();
    EXPECT_TRUE(vMain->gameObject()->activeInHierarchy());
    // The log lines come during the hide call itself, while the state may still be animating. The
    // 30 frames of Settle let both screens reach their final states.
    EXPECT_EQ(vMain->state(), engine::ui::ViewState::NotVisible);
    EXPECT_EQ(vFinish->state(), engine::ui::ViewState::Visible);
}

TEST_F(ScreenSequenceTest, PlayOnTheFinishScreenRunsTheWholeRelaunchInTheReleaseFrame) {
    BuildUiScene();
    Frames(1);
    Tap("ButtonPlay");
    Hub()->CompleteLevel(1);
    Settle();
    // An assertion that stops the test, since "LEVEL 2" at the end proves a step forward only if
    // the first game showed "LEVEL 1".
    ASSERT_EQ(play->tmpLevelFrom->text, "LEVEL 1");

    Press("ButtonPlay");  // the finish screen's: the main screen's own is hidden
    // A button clicks on release, so clearing between press and release leaves just the release
    // frame in the log.
    viewLog.lines.clear();
    Release();
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    // Loading comes and goes while finish is still up; the solo show of main then hides finish,
    // and the start of play swaps main for play.
    EXPECT_THAT(viewLog.lines, ElementsAre("+ViewLoading", "-ViewLoading", "-ViewFinish",
                                           "+ViewMain", "-ViewMain", "+ViewPlay"));
    EXPECT_THAT(Visible(), ElementsAre("ViewPlay"));
    // A won level moves on.
    EXPECT_EQ(play->tmpLevelFrom->text, "LEVEL 2");
}

TEST_F(ScreenSequenceTest, RetryAfterAFailRelaunchesTheSameLevelInOneFrame) {
    BuildUiScene();
    Frames(1);
    Tap("ButtonPlay");
    Hub()->FailLevel(1);
    Settle();
    EXPECT_FALSE(winScreen->activeSelf());
    EXPECT_TRUE(failScreen->activeSelf());
    // Two objects carry this name and neither can be touched: main's sits on a hidden view, and
    // the finish screen's is under the inactive win variant.
    EXPECT_FALSE(engine::ui::FindTouchTarget("ButtonPlay").has_value());

    Press("ButtonRetry");
    viewLog.lines.clear();
    Release();
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    EXPECT_THAT(viewLog.lines, ElementsAre("+ViewLoading", "-ViewLoading", "-ViewFinish",
                                           "+ViewMain", "-ViewMain", "+ViewPlay"));
    EXPECT_THAT(Visible(), ElementsAre("ViewPlay"));
    // A win would have moved the text on to "LEVEL 2"; after a fail the relaunch keeps the level.
    EXPECT_EQ(play->tmpLevelFrom->text, "LEVEL 1");

    // The variants follow the latest result.
    Hub()->CompleteLevel(1);
    EXPECT_TRUE(winScreen->activeSelf());
    EXPECT_FALSE(failScreen->activeSelf());
}

TEST_F(ScreenSequenceTest, PauseKeepsThePlayScreenAndExitReturnsToMain) {
    BuildUiScene();
    Frames(1);
    Tap("ButtonPlay");
    Settle();

    viewLog.lines.clear();
    Tap("ButtonPause");
    EXPECT_EQ(motor->GetState(), GameState::PAUSED);
    // Pausing changes the motor's state but shows or hides no view, so the exit button on the play
    // screen can still be tapped next.
    EXPECT_TRUE(viewLog.lines.empty());
    EXPECT_THAT(Visible(), ElementsAre("ViewPlay"));

    Tap("ButtonExit");
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    // Main for the exit, then loading and main again as the relaunch runs; the second show of
    // the visible main screen still raises its events.
    EXPECT_THAT(viewLog.lines,
                ElementsAre("-ViewPlay", "+ViewMain", "+ViewLoading", "-ViewLoading", "+ViewMain"));
    // Main was shown twice without a hide in between, yet it is listed once.
    EXPECT_THAT(Visible(), ElementsAre("ViewMain"));
}

TEST_F(ScreenSequenceTest, FrameworkManagerShowsThePlayScreenAfterALaunch) {
    BuildUiScene(/*gameManager=*/false);
    Frames(1);
    EXPECT_EQ(motor->GetState(), GameState::LAUNCHED_NEW_GAME);
    // Without the override that prefers main, the play screen is up although the game is launched
    // and not yet playing.
    EXPECT_THAT(Visible(), ElementsAre("ViewPlay"));
    EXPECT_EQ(motor->UIManager(), uiManager);
}

TEST_F(ScreenSequenceTest, ARematchLaunchShowsMainLikeAFirstLaunch) {
    BuildUiScene();
    Frames(1);
    Tap("ButtonPlay");
    Hub()->FailLevel(1);
    viewLog.lines.clear();
    // Called directly and with no start request, so the log ends at main instead of going on to
    // play as a retry does.
    motor->LaunchNewGame(true);
    EXPECT_THAT(viewLog.lines,
                ElementsAre("+ViewLoading", "-ViewLoading", "-ViewFinish", "+ViewMain"));
    EXPECT_THAT(Visible(), ElementsAre("ViewMain"));
}

TEST_F(ScreenSequenceTest, ManagerDisabledStopsSwitchingScreens) {
    BuildUiScene();
    Frames(1);
    uiManager->SetEnabled(false);
    viewLog.lines.clear();
    // The tap reaches the motor without the enabled manager's help: the game starts while main
    // stays on screen.
    Tap("ButtonPlay");
    EXPECT_EQ(motor->GetState(), GameState::PLAYING);
    EXPECT_TRUE(viewLog.lines.empty());
    EXPECT_THAT(Visible(), ElementsAre("ViewMain"));

    uiManager->SetEnabled(true);
    // Enabling twice must not subscribe twice. A second subscription would show the finish screen
    // again and add another "+ViewFinish" below.
    uiManager->SetEnabled(true);
    Hub()->CompleteLevel(1);
    EXPECT_THAT(viewLog.lines, ElementsAre("-ViewMain", "+ViewFinish"));
}

// --- show and hide operations ------------------------------------------------------------

struct EventTrace {
    std::vector<std::string> lines;
    void Note(const char* what, View* v) {
        // A null view is written as "null", so an event raised without a view shows up as a
        // readable mismatch and not as a crash.
        lines.push_back(std::string(what) + (v ? v->gameObject()->name() : "null"));
    }
    void BS(View* v) { Note("BeforeShow ", v); }
    void OS(View* v) { Note("OnShow ", v); }
    void AS(View* v) { Note("AfterShow ", v); }
    void BH(View* v) { Note("BeforeHide ", v); }
    void OH(View* v) { Note("OnHide ", v); }
    void AH(View* v) { Note("AfterHide ", v); }
    // Subscriptions hold the address of this object, so it has to outlive the scene that raises
    // the events.
    void Watch(FUI::UIEvents* e) {
        e->BeforeViewShow.Subscribe(this, &EventTrace::BS);
        e->OnViewShow.Subscribe(this, &EventTrace::OS);
        e->AfterViewShow.Subscribe(this, &EventTrace::AS);
        e->BeforeViewHide.Subscribe(this, &EventTrace::BH);
        e->OnViewHide.Subscribe(this, &EventTrace::OH);
        e->AfterViewHide.Subscribe(this, &EventTrace::AH);
    }
};

class ViewOperationsTest : public UiSceneTest {
protected:
    void SetUp() override {
        BuildUiScene();
        Frames(1);
        Settle();
        // Watching starts last, which keeps the startup's shows and hides out of the trace.
        trace.Watch(uiManager->Events());
    }
    // Members of this class die before the base destructor runs, so the scene is dropped here,
    // while the trace its events report to still exists.
    ~ViewOperationsTest() override { eng.reset(); }
    FUI::UIController* controller() { return uiManager->Controller(); }
    EventTrace trace;
};

TEST_F(ViewOperationsTest, ShowSoloOfAVisibleViewShowsItAgainWithoutHidingIt) {
    controller()->ShowSolo(vMain, false);
    EXPECT_THAT(trace.lines,
                ElementsAre("BeforeShow ViewMain", "OnShow ViewMain", "AfterShow ViewMain"));
    // Even a show that is not instant leaves a visible view Visible and does not send it back to
    // Showing.
    EXPECT_EQ(vMain->state(), engine::ui::ViewState::Visible);
}

TEST_F(ViewOperationsTest, ShowSoloWithoutAViewStillHidesEveryVisibleView) {
    controller()->ShowView(vSettings, false);
    trace.lines.clear();
    controller()->ShowView(nullptr, false);
    EXPECT_TRUE(trace.lines.empty());
    controller()->ShowSolo(nullptr, false);
    // Views go in the order they were shown, and each one passes all three phases before the next
    // begins.
    EXPECT_THAT(trace.lines, ElementsAre("BeforeHide ViewMain", "OnHide ViewMain",
                                         "AfterHide ViewMain", "BeforeHide ViewSettings",
                                         "OnHide ViewSettings", "AfterHide ViewSettings"));
    EXPECT_TRUE(Visible().empty());
}

TEST_F(ViewOperationsTest, HideViewOfADisabledViewDoesNothing) {
    vMain->SetEnabled(false);
    controller()->HideView(vMain, false);
    EXPECT_TRUE(trace.lines.empty());
    // Disabling the component does not hide the view; it stays in the visible list, where the next
    // call finds it.
    EXPECT_TRUE(vMain->IsVisible());
    // The visible-list operations have no such test.
    controller()->HideVisibleViews(false);
    EXPECT_THAT(trace.lines,
                ElementsAre("BeforeHide ViewMain", "OnHide ViewMain", "AfterHide ViewMain"));
    EXPECT_FALSE(vMain->IsVisible());
}

TEST_F(ViewOperationsTest, AnimationSettingsDecideWhetherAChangeIsInstant) {
    struct Case {
        bool animationEnabled;
        bool bInstantAction;
        engine::ui::ViewState after;
    };
    // A show is instant if the caller asks for it or the animation is off; only the first case,
    // with neither, is still Showing when the call returns.
    const Case cases[] = {
        {true, false, engine::ui::ViewState::Showing},
        {true, true, engine::ui::ViewState::Visible},
        {false, false, engine::ui::ViewState::Visible},
    };
    for (const Case& c : cases) {
        // Hides settings at once, so that each show starts from a hidden view and not from the
        // state the previous case left.
        controller()->HideView(vSettings, true);
        vSettings->showAnimation.enabled = c.animationEnabled;
        controller()->ShowView(vSettings, c.bInstantAction);
        EXPECT_EQ(vSettings->state(), c.after)
            << "animation " << c.animationEnabled << " instant " << c.bInstantAction;
    }
    // The same rule on the hide side: the call below passes false, and the disabled animation
    // alone makes main NotVisible at once.
    vMain->hideAnimation.enabled = false;
    controller()->HideVisibleViewsExcept(vSettings, false);
    EXPECT_EQ(vMain->state(), engine::ui::ViewState::NotVisible);
    EXPECT_TRUE(vSettings->IsVisible());
}

// A handler that hides views while a hide of the visible list is under way.
struct NestedHider {
    FUI::UIEvents* events = nullptr;
    View* settings = nullptr;
    bool done = false;
    void OnHide(View*) {
        if (done)
            return;
        // Set before the nested call, because that call raises BeforeViewHide again and would
        // otherwise enter this handler without end.
        done = true;
        events->HideVisibleViewsExcept(settings, true);
    }
};

TEST_F(ViewOperationsTest, NestedHidesOfTheVisibleListEachWalkTheirOwnCopy) {
    controller()->ShowView(vPlay, true);
    controller()->ShowView(vSettings, true);
    NestedHider hider{uiManager->Events(), vSettings};
    uiManager->Events()->BeforeViewHide.Subscribe(&hider, &NestedHider::OnHide);
    trace.lines.clear();
    controller()->HideVisibleViews(true);
    // The outer walk goes on over its own copy: it still reaches settings, which the nested
    // walk spared, and hides main and play once more (raising their events again).
    EXPECT_TRUE(Visible().empty());
    auto count = [&](const char* line) {
        return std::count(trace.lines.begin(), trace.lines.end(), line);
    };
    // Outer walk: main, play, settings. Main's BeforeHide starts the nested walk, which hides main
    // and play; the outer one then finishes main and goes on to play and settings, giving 2, 2 and
    // 1.
    EXPECT_EQ(count("AfterHide ViewMain"), 2);
    EXPECT_EQ(count("AfterHide ViewPlay"), 2);
    EXPECT_EQ(count("AfterHide ViewSettings"), 1);
}

}  // namespace
}  // namespace ui_scene
