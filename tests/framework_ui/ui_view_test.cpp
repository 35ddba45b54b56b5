// The base view's relays: which hook each event reaches, the visibility hooks, and what
// disabling and enabling the view does to its subscriptions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "framework/level/number_text.h"
#include "framework/ui/ui_view.h"
#include "ui_scene.h"

namespace ui_scene {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using GS = Corvane::Framework::Game::GameState;

// Note picks one of the Arg overloads by the argument's type. Without this one a bool would be
// promoted to the integer overload and a flag would read "1" or "0".
std::string Arg(bool b) {
    return b ? "true" : "false";
}
std::string Arg(GS gs) {
    return std::string(Corvane::Framework::Game::ToString(gs));
}
std::string Arg(std::int32_t n) {
    return std::to_string(n);
}
// std::to_string would write six decimals, so 0.5 would read "0.500000", while the expected text
// below is "0.5,10,2.5".
std::string Arg(float f) {
    return Corvane::Framework::Level::NumberText::Float(f);
}

// Notes every hook with its arguments.
class RecordingView : public FUI::UIView {
    PL_COMPONENT(RecordingView, FUI::UIView, "Test.RecordingView")
    PL_RELAY_HOOKS(RecordingView)
public:
    // Holds one entry per call, in call order, written as "Name(arg,arg)". Take() empties it.
    std::vector<std::string> hooks;
    // Shows and hides are counted and not noted in hooks, so a visibility change leaves no entry
    // in the lists the tests compare.
    int shows = 0;
    int hides = 0;

protected:
    template <class... A>
    void Note(const char* name, A... a) {
        std::string s = std::string(name) + "(";
        // The comma fold below runs from left to right and writes a separator before each argument
        // but the first. Two states give "(NONE,INITIALIZING)", and an empty pack leaves "()".
        bool first = true;
        ((s += (first ? "" : ","), s += Arg(a), first = false), ...);
        hooks.push_back(s + ")");
    }
// The name of the hook is also the text that is noted, so the two can't drift apart. Because of
// override, a hook that is renamed or changes its parameters in the base stops the build here.
#define PL_REC0(n)      \
    void n() override { \
        Note(#n);       \
    }
#define PL_REC1(n, T)      \
    void n(T a) override { \
        Note(#n, a);       \
    }
#define PL_REC2(n, T)           \
    void n(T a, T b) override { \
        Note(#n, a, b);         \
    }
#define PL_REC3(n, T)                \
    void n(T a, T b, T c) override { \
        Note(#n, a, b, c);           \
    }
// The prefix is pasted on before PL_REC0 is expanded, so #n there sees the finished name:
// GamePause gives BeforeGamePause, OnGamePause and AfterGamePause.
#define PL_REC_T0(s) PL_REC0(Before##s) PL_REC0(On##s) PL_REC0(After##s)
#define PL_REC_T1(s, T) PL_REC1(Before##s, T) PL_REC1(On##s, T) PL_REC1(After##s, T)
    PL_REC_T0(GameInitialize)
    PL_REC2(BeforeStateChange, GameState)
    PL_REC2(OnStateChange, GameState)
    PL_REC2(AfterStateChange, GameState)
    PL_REC_T1(LaunchNewGame, bool)
    PL_REC_T0(GameStart)
    PL_REC_T0(GamePause)
    PL_REC_T0(GameResume)
    PL_REC_T0(GameRevive)
    PL_REC_T1(GameWaitingUserActionAtFinish, bool)
    PL_REC_T1(GameFinish, bool)
    PL_REC_T0(GameExit)
    PL_REC_T1(LevelChange, std::int32_t)
    PL_REC_T1(LevelStart, std::int32_t)
    PL_REC_T1(LevelComplete, std::int32_t)
    PL_REC_T1(LevelFail, std::int32_t)
    PL_REC_T1(LevelDraw, std::int32_t)
    PL_REC_T1(StageComplete, std::int32_t)
    PL_REC_T1(StageChange, std::int32_t)
    PL_REC3(BeforeLevelProgressValueChange, float)
    PL_REC3(OnLevelProgressValueChange, float)
    PL_REC3(AfterLevelProgressValueChange, float)
    PL_REC_T1(ScoreValueChange, std::int32_t)
    PL_REC0(AfterStorageCoinsCountChange)
    void OnShow() override {
        ++shows;
    }
    void OnHide() override {
        ++hides;
    }
};

// Views that override one hook, and one more below it: only those are connected.
class PauseOnlyView : public FUI::UIView {
    PL_COMPONENT(PauseOnlyView, FUI::UIView, "Test.PauseOnlyView")
    PL_RELAY_HOOKS(PauseOnlyView)
public:
    int pauses = 0;

protected:
    void AfterGamePause() override { ++pauses; }
};
// Overrides OnGameResume and inherits AfterGamePause, so it has to end up subscribed to both
// events, once each.
class PauseAndResumeView : public PauseOnlyView {
    PL_COMPONENT(PauseAndResumeView, PauseOnlyView, "Test.PauseAndResumeView")
    PL_RELAY_HOOKS(PauseAndResumeView)
public:
    int resumes = 0;

protected:
    void OnGameResume() override { ++resumes; }
};

// SetUp leaves the hooks of the first frame in rec->hooks. A test that compares the whole list for
// its own events has to call Take() first; two tests below read the start-up hooks on purpose.
class UIViewTest : public UiSceneTest {
protected:
    // A recording view on a screen of its own, started before the motor initialises.
    void AddScreens(GameObject* canvas) override {
        rec = MakeScreen<RecordingView>(canvas, "ViewRecording", &vRec);
    }
    // The one frame carries the motor through initialisation and the launch, so a test starts in
    // LAUNCHED_NEW_GAME.
    void SetUp() override {
        BuildUiScene();
        Frames(1);
    }
    // Returns what was noted since the last call and leaves the view's list empty. Called as a
    // plain statement, it just discards the hooks so far.
    std::vector<std::string> Take() {
        std::vector<std::string> h;
        h.swap(rec->hooks);
        return h;
    }

    // AddScreens fills in both pointers; they are null until it has run.
    RecordingView* rec = nullptr;
    View* vRec = nullptr;
};

// Each event is raised alone and the whole list is compared, so a missing hook, a wrong order and
// a stray call to another hook all fail.
TEST_F(UIViewTest, EveryLevelEventReachesOnlyItsOwnThreeHooks) {
    struct Case {
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*raise)(Corvane::Framework::Level::EventsManager*);
        // The part of the hook's name that follows Before, On or After.
        const char* subject;
        // The arguments as Arg and Note write them, separated by commas without spaces.
        const char* args;
    };
    using HubT = Corvane::Framework::Level::EventsManager;
    // The progress row passes three different numbers, so arguments relayed in the wrong order
    // would show in the text.
    const Case cases[] = {
        {[](HubT* h) { h->ChangeLevel(4); }, "LevelChange", "4"},
        {[](HubT* h) { h->StartLevel(4); }, "LevelStart", "4"},
        {[](HubT* h) { h->CompleteLevel(4); }, "LevelComplete", "4"},
        {[](HubT* h) { h->FailLevel(4); }, "LevelFail", "4"},
        {[](HubT* h) { h->DrawLevel(4); }, "LevelDraw", "4"},
        {[](HubT* h) { h->CompleteStage(2); }, "StageComplete", "2"},
        {[](HubT* h) { h->ChangeStage(3); }, "StageChange", "3"},
        {[](HubT* h) { h->ChangeLevelProgressValue(0.5f, 10.0f, 2.5f); },
         "LevelProgressValueChange", "0.5,10,2.5"},
        {[](HubT* h) { h->ChangeScoreValue(-7); }, "ScoreValueChange", "-7"},
    };
    // The game flow stand-in would finish the game on completion and failure.
    eng->Destroy(eng->Find("GameFlow"));
    // Steps a frame so that the object is gone before the first event is raised.
    Frames(1);
    for (const Case& c : cases) {
        Take();
        c.raise(Hub());
        const std::string a = std::string("(") + c.args + ")";
        // ChangeLevel(4), for example, must give BeforeLevelChange(4), OnLevelChange(4) and
        // AfterLevelChange(4), in this order and with nothing between them.
        EXPECT_THAT(Take(), ElementsAre(std::string("Before") + c.subject + a,
                                        std::string("On") + c.subject + a,
                                        std::string("After") + c.subject + a))
            << c.subject;
    }
}

TEST_F(UIViewTest, LifecycleEventsReachTheirHooksWithTheirArguments) {
    // The motor raised BeforeGameInitialize in its creation step, before any view subscribed;
    // the initialisation came after the views' first step. The launch runs nested in the raise
    // of AfterGameInitialize, from a handler that subscribed before this view.
    const std::vector<std::string> first = Take();
    // The checks below index up to 3 and count back from the end, so a shorter list has to stop
    // the test here.
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], "BeforeStateChange(NONE,INITIALIZING)");
    // Entries 0 to 2 are the three hooks of the change to INITIALIZING. BeforeGameInitialize was
    // missed, so the On hook comes directly after them.
    EXPECT_EQ(first[3], "OnGameInitialize()");
    EXPECT_EQ(first[first.size() - 2], "AfterLaunchNewGame(false)");
    EXPECT_EQ(first.back(), "AfterGameInitialize()");

    motor->FinishGame(false);
    motor->StartGameInstantly(true);
    // The list pins where the state changes fall. Finishing and starting change the state between
    // their On and After hooks. Launching changes it twice: to LAUNCHING_NEW_GAME between Before
    // and On, and to LAUNCHED_NEW_GAME between On and After.
    EXPECT_THAT(
        Take(),
        ElementsAre("BeforeGameFinish(false)", "OnGameFinish(false)",
                    "BeforeStateChange(LAUNCHED_NEW_GAME,FINISHED)",
                    "OnStateChange(LAUNCHED_NEW_GAME,FINISHED)",
                    "AfterStateChange(LAUNCHED_NEW_GAME,FINISHED)", "AfterGameFinish(false)",
                    "BeforeLaunchNewGame(true)", "BeforeStateChange(FINISHED,LAUNCHING_NEW_GAME)",
                    "OnStateChange(FINISHED,LAUNCHING_NEW_GAME)",
                    "AfterStateChange(FINISHED,LAUNCHING_NEW_GAME)", "OnLaunchNewGame(true)",
                    "BeforeStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)",
                    "OnStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)",
                    "AfterStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)",
                    "AfterLaunchNewGame(true)", "BeforeGameStart()", "OnGameStart()",
                    "BeforeStateChange(LAUNCHED_NEW_GAME,PLAYING)",
                    "OnStateChange(LAUNCHED_NEW_GAME,PLAYING)",
                    "AfterStateChange(LAUNCHED_NEW_GAME,PLAYING)", "AfterGameStart()"));
}

// Take() is not called here, so the state and launch hooks noted during SetUp count as well.
TEST_F(UIViewTest, AllThirtyLifecycleHooksAreRelayed) {
    // Raised by hand because the motor's own raise came before the view had subscribed.
    motor->BeforeGameInitialize.Raise();
    motor->StartGame();
    motor->PauseGame();
    motor->ResumeGame();
    motor->WaitUserActionAtGameFinish(true);
    motor->ReviveGame();
    motor->FinishGame(true);
    motor->ExitGame(false);
    // A set holds a name once however often its hook ran, so the count below is 1 even for
    // OnStateChange, which runs many times.
    std::set<std::string> names;
    // Cuts the arguments off: "AfterGameFinish(true)" is kept as "AfterGameFinish".
    for (const std::string& h : rec->hooks)
        names.insert(h.substr(0, h.find('(')));
    // Ten subjects with three prefixes each make the thirty hooks.
    const char* subjects[] = {
        "GameInitialize", "StateChange", "LaunchNewGame", "GameStart",
        "GamePause",      "GameResume",  "GameRevive",    "GameWaitingUserActionAtFinish",
        "GameFinish",     "GameExit"};
    for (const char* s : subjects)
        for (const char* p : {"Before", "On", "After"})
            EXPECT_EQ(names.count(std::string(p) + s), 1u) << p << s;
    EXPECT_EQ(names.count("OnGameGotFirstInputAfterGameStart"), 0u);
}

TEST_F(UIViewTest, OnlyTheHooksAClassOverridesAreConnected) {
    struct Counts {
        // The subscriber counts of four events. beforePause and levelStart are the controls:
        // neither of the two small views overrides a hook of theirs, so those counts must not
        // move.
        std::size_t beforePause, afterPause, onResume, levelStart;
    };
    auto counts = [&] {
        return Counts{motor->BeforeGamePause.Count(), motor->AfterGamePause.Count(),
                      motor->OnGameResume.Count(), Hub()->OnLevelStart.Count()};
    };
    // The recording view is already subscribed, so the checks compare differences and not absolute
    // counts.
    const Counts c0 = counts();
    auto* pauseOnly = eng->CreateGameObject("PauseOnly")->AddComponent<PauseOnlyView>();
    // Gives the new view a frame to start before its subscriptions are counted.
    Frames(1);
    const Counts c1 = counts();
    EXPECT_EQ(c1.afterPause, c0.afterPause + 1);
    EXPECT_EQ(c1.beforePause, c0.beforePause);
    EXPECT_EQ(c1.onResume, c0.onResume);
    EXPECT_EQ(c1.levelStart, c0.levelStart);

    // A subclass hears its base's hooks and its own.
    auto* both = eng->CreateGameObject("Both")->AddComponent<PauseAndResumeView>();
    Frames(1);
    const Counts c2 = counts();
    // Exactly one more: the inherited hook must not be connected a second time for the subclass.
    EXPECT_EQ(c2.afterPause, c1.afterPause + 1);
    EXPECT_EQ(c2.onResume, c1.onResume + 1);
    EXPECT_EQ(c2.beforePause, c0.beforePause);

    // The counts show who is connected; this shows that the calls arrive. A hook connected twice
    // would make a counter read 2.
    motor->StartGame();
    motor->PauseGame();
    motor->ResumeGame();
    EXPECT_EQ(pauseOnly->pauses, 1);
    EXPECT_EQ(both->pauses, 1);
    EXPECT_EQ(both->resumes, 1);
}

TEST_F(UIViewTest, CoinChangesReachTheStorageHook) {
    // Drops the start-up hooks, so that the list holds what the coin change causes and nothing
    // else.
    Take();
    inventory->IncreaseCoinsCount(5);
    EXPECT_THAT(Take(), ElementsAre("AfterStorageCoinsCountChange()"));
}

TEST_F(UIViewTest, DisableRemovesEveryRelayAndEnableRestoresEachOnce) {
    // Touches each source the view listens to: the inventory, the level hub, the motor and its own
    // package view. Show and Hide with false complete within the call, so the counters can be read
    // without stepping a frame.
    auto raiseOneOfEach = [&] {
        inventory->IncreaseCoinsCount(1);
        Hub()->ChangeScoreValue(3);
        // Raises the event itself instead of calling ResumeGame, so the motor's state plays no
        // part and the lambda can run again and again.
        motor->OnGameResume.Raise();
        vRec->Show(false);
        vRec->Hide(false);
    };
    rec->gameObject()->SetActive(false);
    // Clears the list after the view is disabled, so that whatever arrives from here on came
    // through a relay that was left connected.
    Take();
    raiseOneOfEach();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(rec->shows + rec->hides, 0);

    // The second round finds relays that pile up: one that survived a disable would put its hook
    // in the list twice.
    for (int round = 0; round < 2; ++round) {
        rec->gameObject()->SetActive(true);
        raiseOneOfEach();
        EXPECT_THAT(Take(), ElementsAre("AfterStorageCoinsCountChange()",
                                        "BeforeScoreValueChange(3)", "OnScoreValueChange(3)",
                                        "AfterScoreValueChange(3)", "OnGameResume()"))
            << "round " << round;
        // The counters are not reset between rounds, so each must have grown by exactly one.
        EXPECT_EQ(rec->shows, round + 1);
        EXPECT_EQ(rec->hides, round + 1);
        // Disabling only the component drops the relays as well.
        rec->SetEnabled(false);
        raiseOneOfEach();
        EXPECT_THAT(Take(), IsEmpty());
        // The component is enabled again before its object is deactivated. At the top of the next
        // round SetActive(true) is then the one step that brings the relays back.
        rec->SetEnabled(true);
        rec->gameObject()->SetActive(false);
    }
}

TEST_F(UIViewTest, OnShowWaitsForTheVisibleStateAndOnHideForTheHiddenOne) {
    vRec->Show(true);
    EXPECT_EQ(vRec->state(), engine::ui::ViewState::Showing);
    // A report of 1 while still showing is not a show.
    rec->OnVisibilityChange(1.0f);
    // Two frames are too few for the animated show to end, so OnShow must still be waiting.
    Frames(2);
    EXPECT_EQ(rec->shows, 0);
    Settle();
    EXPECT_EQ(vRec->state(), engine::ui::ViewState::Visible);
    EXPECT_EQ(rec->shows, 1);
    // Values that are not exactly 1 or 0 do nothing, whatever the state.
    rec->OnVisibilityChange(0.999f);
    // The value is a hidden one, but the state is still Visible, so it must not count as a hide.
    rec->OnVisibilityChange(0.0f);
    EXPECT_EQ(rec->shows, 1);
    EXPECT_EQ(rec->hides, 0);

    // The same wait in the other direction: OnHide comes once the animation has ended, and the
    // show count stays as it was.
    vRec->Hide(true);
    Frames(2);
    EXPECT_EQ(rec->hides, 0);
    Settle();
    EXPECT_EQ(rec->hides, 1);
    EXPECT_EQ(rec->shows, 1);
}

// Has no recording view, and its test builds the scene itself.
class UIViewCreationTest : public UiSceneTest {};

TEST_F(UIViewCreationTest, AViewWithoutAPackageViewSaysSo) {
    BuildUiScene();
    Frames(1);
    // The scene's own views must not have logged the message, or finding it below would prove
    // nothing about the new object.
    EXPECT_FALSE(log.Contains("view is not assigned!"));
    GameObject* go = eng->CreateGameObject("Orphan");
    // No frame is stepped afterwards, so the message has to be logged while the component is being
    // added.
    go->AddComponent<FUI::UIView>();
    EXPECT_TRUE(log.Contains("view is not assigned!"));
}

}  // namespace
}  // namespace ui_scene
