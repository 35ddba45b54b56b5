/*
 * Drives a View through showing and hiding, and checks its state, its visibility value, the events
 * it raises and what the player can see or touch. The fixture puts one hidden view with one button
 * on a canvas and attaches a ViewLog, so a test can compare the whole order of events after a run.
 * Animated cases step the engine with Frames and compare visibility after a known number of
 * frames, while calls with false must finish before they return. The last tests cover the moment
 * of creation and a handler that calls back into the view during a show.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Records what a view reports, in order.
struct ViewLog {
    std::vector<std::string> events;
    std::vector<float> values;
    View* view = nullptr;

    // The view is stored before subscribing because Changed reads its state through this pointer.
    void Attach(View* v) {
        view = v;
        v->onVisibilityChanged.Subscribe(this, &ViewLog::Changed);
        v->onShowStarted.Subscribe(this, &ViewLog::ShowStarted);
        v->onShowFinished.Subscribe(this, &ViewLog::ShowFinished);
        v->onHideStarted.Subscribe(this, &ViewLog::HideStarted);
        v->onHideFinished.Subscribe(this, &ViewLog::HideFinished);
    }
    // Every value goes into values, but only exact 0 and 1 add an event. An animation must
    // therefore end on exactly 1.0f or 0.0f, since a near miss such as 0.99999f would leave
    // "1/visible" out of the log.
    void Changed(float f) {
        values.push_back(f);
        // The final values arrive with their state already in place.
        if (f == 1.0f)
            events.push_back(view->state() == ViewState::Visible ? "1/visible" : "1/other");
        if (f == 0.0f)
            events.push_back(view->state() == ViewState::NotVisible ? "0/hidden" : "0/other");
    }
    void ShowStarted() { events.push_back("show"); }
    void ShowFinished() { events.push_back("shown"); }
    void HideStarted() { events.push_back("hide"); }
    void HideFinished() { events.push_back("hidden"); }
};

// Counts its updates, to see that a hidden view's object keeps running.
class Ticker : public Component {
    PL_COMPONENT(Ticker, Component, "Test.Ui.Ticker")
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
};

class ViewTest : public ui_test::UiTest {
protected:
    // The view starts hidden, and the button is a child of its object, so whatever hides the view
    // must reach the button too. The log is attached last, so events begin with the test's own
    // calls.
    void SetUp() override {
        canvas = MakeCanvas();
        view = MakeView(canvas, "ViewMain", false);
        button = MakeButton(view->gameObject(), "ButtonPlay", {540, 960});
        log.Attach(view);
    }

    GameObject* canvas = nullptr;
    View* view = nullptr;
    Button* button = nullptr;
    ViewLog log;
};

}  // namespace

TEST_F(ViewTest, AnimatedShowAndHideRunOverFramesOfRealTime) {
    view->showAnimation.duration = 0.1f;  // 6 frames of 1/60 s
    // 0.05 s is three frames, so each frame takes a third off the visibility.
    view->hideAnimation.duration = 0.05f;
    eng->time().timeScale = 0.0f;  // real time drives the animation
    view->Show();
    EXPECT_EQ(view->state(), ViewState::Showing);
    // Show changes the state at once but leaves the visibility alone; the first step comes with
    // the next frame.
    EXPECT_EQ(view->visibility(), 0.0f);
    for (int i = 1; i <= 5; ++i) {
        Frames(1);
        EXPECT_NEAR(view->visibility(), i / 6.0f, 1e-4);
        EXPECT_EQ(view->state(), ViewState::Showing);
        EXPECT_NEAR(view->drawAlpha(), i / 6.0f, 1e-4);
    }
    Frames(1);
    EXPECT_EQ(view->state(), ViewState::Visible);
    EXPECT_EQ(view->visibility(), 1.0f);
    view->Hide();
    EXPECT_EQ(view->state(), ViewState::Hiding);
    Frames(2);
    // Two of the three hide frames have run: 1 - 2/3 = 1/3.
    EXPECT_NEAR(view->visibility(), 1.0f / 3.0f, 1e-4);
    Frames(1);
    EXPECT_EQ(view->state(), ViewState::NotVisible);
    EXPECT_EQ(view->visibility(), 0.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"show", "1/visible", "shown", "hide",
                                                    "0/hidden", "hidden"}));
    ASSERT_EQ(log.values.size(), 9u);  // five steps up, the 1, two steps down, the 0
    // Indexes 0 to 4 hold the steps 1/6 to 5/6, so the 1 is at 5; the steps 2/3 and 1/3 follow at
    // 6 and 7, and the closing 0 is at 8.
    EXPECT_EQ(log.values[5], 1.0f);
    EXPECT_EQ(log.values[8], 0.0f);
}

TEST_F(ViewTest, InstantChangesAndDisabledAnimationsAreImmediate) {
    view->Show(false);
    EXPECT_EQ(view->state(), ViewState::Visible);
    view->Hide(true);
    view->Hide(false);  // a hiding view finishes at once
    EXPECT_EQ(view->state(), ViewState::NotVisible);
    view->showAnimation.enabled = false;
    view->Show(true);
    EXPECT_EQ(view->state(), ViewState::Visible);
    view->Show(true);  // already visible: nothing
    // The two Hide calls give a single "hide" and "hidden" pair: the second one completes the hide
    // in progress and does not start another.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"show", "1/visible", "shown", "hide", "0/hidden", "hidden",
                                        "show", "1/visible", "shown"}));
    // No frame runs in this test, so only end values are reported.
    EXPECT_EQ(log.values, (std::vector<float>{1.0f, 0.0f, 1.0f}));
}

TEST_F(ViewTest, ShowingAHidingViewTurnsItRound) {
    view->Show(false);
    view->hideAnimation.duration = 0.1f;
    view->Hide();
    Frames(3);
    // Three of the six hide frames have run, so half of the visibility is left.
    EXPECT_NEAR(view->visibility(), 0.5f, 1e-4);
    view->showAnimation.duration = 0.1f;
    view->Show();
    EXPECT_EQ(view->state(), ViewState::Showing);
    Frames(1);
    // The show goes on from 0.5 and does not restart at 0. At 1/6 a frame it needs three frames to
    // reach 1, one here and two below.
    EXPECT_NEAR(view->visibility(), 0.5f + 1.0f / 6.0f, 1e-4);
    Frames(2);
    EXPECT_EQ(view->state(), ViewState::Visible);
    // The hide never finished.
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "hidden"), 0);
}

TEST_F(ViewTest, VisibleViewsListsShowingAndVisibleViewsInShowOrder) {
    View* play = MakeView(canvas, "ViewPlay", false);
    View* loading = MakeView(canvas, "ViewLoading", true);
    using List = std::vector<View*>;
    // A view that starts visible is listed without any call to Show.
    EXPECT_EQ(View::VisibleViews(), (List{loading}));
    play->Show(true);  // showing counts
    view->Show(false);
    EXPECT_EQ(View::VisibleViews(), (List{loading, play, view}));
    // The view leaves the list when its hide starts, not when the animation ends: no frame has run
    // before the next check.
    loading->Hide(true);  // hiding does not
    EXPECT_EQ(View::VisibleViews(), (List{play, view}));
    eng->Destroy(view->gameObject());
    Frames(1);
    EXPECT_EQ(View::VisibleViews(), (List{play}));
}

TEST_F(ViewTest, HiddenViewStaysActiveButIsNotDrawnNorTouched) {
    auto* ticker = view->gameObject()->AddComponent<Ticker>();
    Counter& clicks = Watch(button);
    view->Show(false);
    Tap({540, 960});
    EXPECT_EQ(clicks.count, 1);
    view->Hide(false);
    Frames(1);
    // Read after a frame spent hidden, so the growth checked below comes from updates made while
    // the view was hidden. Tap is the only call in between that can advance the ticker.
    const int before = ticker->updates;
    Tap({540, 960});
    EXPECT_EQ(clicks.count, 1);
    EXPECT_TRUE(view->gameObject()->activeInHierarchy());
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    EXPECT_GT(ticker->updates, before);
    EXPECT_TRUE(Hits({540, 960}).empty());
    EXPECT_FALSE(button->IsInteractable());
    std::vector<UiDrawItem> draw;
    UiSystem::Current().BuildDrawList(draw);
    EXPECT_TRUE(draw.empty());
}

TEST_F(ViewTest, FadeAndScaleShowInTheDrawList) {
    view->showAnimation.duration = 0.1f;
    view->showAnimation.scale = true;
    view->showAnimation.hiddenScale = 0.5f;
    view->Show();
    Frames(3);  // visibility 0.5: alpha 0.5, scale 0.5 + 0.5 * (1 - 0.25)
    std::vector<UiDrawItem> draw;
    UiSystem::Current().BuildDrawList(draw);
    // The button is the only item drawn, so draw[0] is its rectangle.
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_NEAR(draw[0].color.a, 0.5f, 1e-4);
    // 0.5 + 0.5 * 0.75 = 0.875, which makes the 200 by 100 button 175 by 87.5.
    const float s = 0.875f;
    EXPECT_NEAR(draw[0].rect.size().x, 200.0f * s, 1e-3);
    EXPECT_NEAR(draw[0].rect.size().y, 100.0f * s, 1e-3);
    // The view fills the canvas, so it scales about the screen centre.
    EXPECT_NEAR(draw[0].rect.center().x, 540.0f, 1e-3);
    EXPECT_NEAR(draw[0].rect.center().y, 960.0f, 1e-3);
}

TEST_F(ViewTest, StartStateAndEarlyShowBeforeCreation) {
    // startVisible applies on creation...
    auto a = std::make_unique<GameObject>("A");
    // Set before AddToScene, because the flag is read when the view is created.
    a->AddComponent<View>()->startVisible = true;
    View* va = eng->AddToScene(std::move(a), canvas->transform())->GetComponent<View>();
    EXPECT_EQ(va->state(), ViewState::Visible);
    EXPECT_EQ(va->visibility(), 1.0f);
    // ...unless the view was told otherwise before (a manager created earlier in the scene).
    auto b = std::make_unique<GameObject>("B");
    // An inactive object puts off the view's creation step until SetActive(true) below, which
    // leaves room for Show and Hide calls that come before it.
    b->SetActive(false);
    View* vb = b->AddComponent<View>();
    vb->startVisible = true;
    eng->AddToScene(std::move(b), canvas->transform());
    vb->Hide(true);  // not active: at once
    EXPECT_EQ(vb->state(), ViewState::NotVisible);
    vb->Show(true);
    EXPECT_EQ(vb->state(), ViewState::Visible) << "an inactive view cannot animate";
    vb->Hide(true);
    // Creation happens here with startVisible still true, yet the earlier Hide decides the state.
    vb->gameObject()->SetActive(true);
    EXPECT_EQ(vb->state(), ViewState::NotVisible);
}

TEST_F(ViewTest, HandlerThatHidesOnShowStartWins) {
    struct Reverser {
        View* v;
        void Go() { v->Hide(false); }
    } r{view};
    // Go runs inside Show(false), so the nested Hide completes while the outer Show is still on
    // the stack. When control returns, Show must not go on and make the view visible.
    view->onShowStarted.Subscribe(&r, &Reverser::Go);
    view->Show(false);
    EXPECT_EQ(view->state(), ViewState::NotVisible);
    EXPECT_TRUE(View::VisibleViews().empty());
}
