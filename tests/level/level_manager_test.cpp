/*
 * Tests that the base level manager turns the events of the motor and of its own events hub into
 * virtual hook calls. A recording subclass overrides the hooks, calls the base and appends the
 * call as text to a global list, which the tests compare with expected strings. A table pairs each
 * relayed event with the text it must produce, so one pass over it checks names, arguments and
 * order together. The remaining tests cover what the manager attaches on creation, its log traces,
 * and how a launch clears the old level while pooled objects survive. Because the list is global,
 * it has to be emptied before each stretch that is to be checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/level/events_manager.h"
#include "framework/level/instance_datas.h"
#include "framework/level/level_controller.h"
#include "framework/level/level_manager.h"
#include "framework/level/number_text.h"
#include "pooling/pooling_manager.h"
#include "support/game_fixture.h"

using Corvane::Framework::Game::GameState;
using Corvane::Framework::Level::EventsManager;
using Corvane::Framework::Level::NumberText;
using BaseLevelManager = Corvane::Framework::Level::LevelManager;

namespace {

// Hook calls in the order they ran, written as "Name(arg,arg)". It outlives a single test, so
// SetUp empties it, and tests clear it again between steps.
std::vector<std::string> gHooks;

// One overload for each argument type the hooks use. Overload resolution picks by exact type, so a
// bool prints as true or false and not as 1 or 0.
std::string Text(bool b) {
    return b ? "true" : "false";
}
std::string Text(GameState gs) {
    return std::string(Corvane::Framework::Game::ToString(gs));
}
std::string Text(std::int32_t n) {
    return std::to_string(n);
}
std::string Text(float f) {
    return NumberText::Float(f);
}
// The comma fold runs left to right and puts a comma before each argument but the first. Arguments
// 0.25f, 2.0f and -1.0f with the name "X" build "X(0.25,2,-1)"; with no arguments the fold is
// empty and the result is "X()".
template <class... A>
void Note(const char* name, A... a) {
    std::string s = std::string(name) + "(";
    bool first = true;
    ((s += (first ? "" : ","), s += Text(a), first = false), ...);
    gHooks.push_back(s + ")");
}

// The gameplay level manager's place: a direct subclass of the base, as the gameplay one is.
class RecordingLevelManager : public BaseLevelManager {
    PL_COMPONENT(RecordingLevelManager, BaseLevelManager, "Tests.RecordingLevelManager")
    PL_RELAY_HOOKS(RecordingLevelManager)
public:
    // Sets the base's holder fields from outside, which the tests cannot do directly. A null
    // pointer leaves that holder unassigned.
    void SetHolders(engine::Transform* platform, engine::Transform* environment,
                    engine::Transform* destructibles, engine::Transform* pooled) {
        trLevelPlatformHolder = platform;
        trLevelEnvironmentHolder = environment;
        trLevelDestructiblesHolder = destructibles;
        trLevelPooledObjectsHolder = pooled;
    }
    // Starts at -1, a value the reset never gives, so a launch hook that did not run cannot pass
    // for a score of 0.
    int scoreSeenAtLaunch = -1;

protected:
// Each generated override runs the base hook first and records afterwards, so the base's own work,
// such as its traces and the clearing of the level, still takes place under test. The # operator
// turns the method name into the recorded text, which keeps the two from drifting apart.
#define PL_HOOK0(n)            \
    void n() override {        \
        BaseLevelManager::n(); \
        Note(#n);              \
    }
#define PL_HOOK1(n, T)          \
    void n(T a) override {      \
        BaseLevelManager::n(a); \
        Note(#n, a);            \
    }
#define PL_HOOK2(n, T)             \
    void n(T a, T b) override {    \
        BaseLevelManager::n(a, b); \
        Note(#n, a, b);            \
    }
#define PL_HOOK3(n, T)                \
    void n(T a, T b, T c) override {  \
        BaseLevelManager::n(a, b, c); \
        Note(#n, a, b, c);            \
    }
// Pastes the prefixes Before, On and After onto the stem, so one line yields three overrides. It
// fits only events whose three hooks share a single argument type.
#define PL_TRIPLE1(s, T) PL_HOOK1(Before##s, T) PL_HOOK1(On##s, T) PL_HOOK1(After##s, T)
    // The override keyword in the macros makes the compiler reject an entry whose name or
    // parameters match no virtual hook of the base.
    PL_HOOK0(BeforeGameInitialize)
    PL_HOOK0(OnGameInitialize)
    PL_HOOK0(AfterGameInitialize)
    PL_HOOK2(BeforeStateChange, GameState)
    PL_HOOK2(OnStateChange, GameState)
    PL_HOOK2(AfterStateChange, GameState)
    PL_HOOK1(BeforeLaunchNewGame, bool)
    void OnLaunchNewGame(bool b) override {
        BaseLevelManager::OnLaunchNewGame(b);
        Note("OnLaunchNewGame", b);
        // Written out by hand to read the score while the launch event is still being raised. This
        // shows whether the run data was reset before the manager's hook ran, which looking after
        // the launch could not tell.
        scoreSeenAtLaunch = GetComponent<Corvane::Framework::Level::InstanceDatas>()->nScore;
    }
    PL_HOOK1(AfterLaunchNewGame, bool)
    PL_HOOK0(BeforeGameStart)
    PL_HOOK0(OnGameStart)
    PL_HOOK0(AfterGameStart)
    PL_HOOK0(BeforeGamePause)
    PL_HOOK0(OnGamePause)
    PL_HOOK0(AfterGamePause)
    PL_HOOK0(BeforeGameResume)
    PL_HOOK0(OnGameResume)
    PL_HOOK0(AfterGameResume)
    PL_HOOK0(BeforeGameRevive)
    PL_HOOK0(OnGameRevive)
    PL_HOOK0(AfterGameRevive)
    PL_TRIPLE1(GameWaitingUserActionAtFinish, bool)
    PL_TRIPLE1(GameFinish, bool)
    PL_HOOK0(BeforeGameExit)
    PL_HOOK0(OnGameExit)
    PL_HOOK0(AfterGameExit)
    PL_TRIPLE1(LevelChange, std::int32_t)
    PL_TRIPLE1(LevelStart, std::int32_t)
    PL_TRIPLE1(LevelComplete, std::int32_t)
    PL_TRIPLE1(LevelFail, std::int32_t)
    PL_TRIPLE1(LevelDraw, std::int32_t)
    PL_TRIPLE1(StageComplete, std::int32_t)
    PL_TRIPLE1(StageChange, std::int32_t)
    PL_HOOK3(BeforeLevelProgressValueChange, float)
    PL_HOOK3(OnLevelProgressValueChange, float)
    PL_HOOK3(AfterLevelProgressValueChange, float)
    PL_TRIPLE1(ScoreValueChange, std::int32_t)
#undef PL_TRIPLE1
#undef PL_HOOK3
#undef PL_HOOK2
#undef PL_HOOK1
#undef PL_HOOK0
};

// Takes both sources so that motor events and hub events fit in one table; each lambda uses just
// the one it needs.
struct Relay {
    std::function<void(Corvane::Framework::Game::Motor&, EventsManager&)> raise;
    std::string hook;
};

// Every relayed event, raised directly on its source, and the hook call it must become.
std::vector<Relay> Relays() {
    using M = Corvane::Framework::Game::Motor;
    using E = EventsManager;
    // Two different states, so that swapped arguments would change the text. The lambdas capture
    // them by value because they are called after this function has returned.
    const GameState a = GameState::PAUSED, b = GameState::RESUMING;
    std::vector<Relay> r = {
        {[](M& m, E&) { m.BeforeGameInitialize.Raise(); }, "BeforeGameInitialize()"},
        {[](M& m, E&) { m.OnGameInitialize.Raise(); }, "OnGameInitialize()"},
        {[](M& m, E&) { m.AfterGameInitialize.Raise(); }, "AfterGameInitialize()"},
        {[=](M& m, E&) { m.BeforeStateChange.Raise(a, b); }, "BeforeStateChange(PAUSED,RESUMING)"},
        {[=](M& m, E&) { m.OnStateChange.Raise(a, b); }, "OnStateChange(PAUSED,RESUMING)"},
        {[=](M& m, E&) { m.AfterStateChange.Raise(a, b); }, "AfterStateChange(PAUSED,RESUMING)"},
        {[](M& m, E&) { m.BeforeGameStart.Raise(); }, "BeforeGameStart()"},
        {[](M& m, E&) { m.OnGameStart.Raise(); }, "OnGameStart()"},
        {[](M& m, E&) { m.AfterGameStart.Raise(); }, "AfterGameStart()"},
        {[](M& m, E&) { m.BeforeGamePause.Raise(); }, "BeforeGamePause()"},
        {[](M& m, E&) { m.OnGamePause.Raise(); }, "OnGamePause()"},
        {[](M& m, E&) { m.AfterGamePause.Raise(); }, "AfterGamePause()"},
        {[](M& m, E&) { m.BeforeGameResume.Raise(); }, "BeforeGameResume()"},
        {[](M& m, E&) { m.OnGameResume.Raise(); }, "OnGameResume()"},
        {[](M& m, E&) { m.AfterGameResume.Raise(); }, "AfterGameResume()"},
        {[](M& m, E&) { m.BeforeGameRevive.Raise(); }, "BeforeGameRevive()"},
        {[](M& m, E&) { m.OnGameRevive.Raise(); }, "OnGameRevive()"},
        {[](M& m, E&) { m.AfterGameRevive.Raise(); }, "AfterGameRevive()"},
        {[](M& m, E&) { m.BeforeGameWaitingUserActionAtFinish.Raise(true); },
         "BeforeGameWaitingUserActionAtFinish(true)"},
        {[](M& m, E&) { m.OnGameWaitingUserActionAtFinish.Raise(false); },
         "OnGameWaitingUserActionAtFinish(false)"},
        {[](M& m, E&) { m.AfterGameWaitingUserActionAtFinish.Raise(true); },
         "AfterGameWaitingUserActionAtFinish(true)"},
        {[](M& m, E&) { m.BeforeGameFinish.Raise(false); }, "BeforeGameFinish(false)"},
        {[](M& m, E&) { m.OnGameFinish.Raise(true); }, "OnGameFinish(true)"},
        {[](M& m, E&) { m.AfterGameFinish.Raise(false); }, "AfterGameFinish(false)"},
        {[](M& m, E&) { m.BeforeGameExit.Raise(); }, "BeforeGameExit()"},
        {[](M& m, E&) { m.OnGameExit.Raise(); }, "OnGameExit()"},
        {[](M& m, E&) { m.AfterGameExit.Raise(); }, "AfterGameExit()"},
        // The launch triple last: its Before hook clears the level.
        {[](M& m, E&) { m.BeforeLaunchNewGame.Raise(true); }, "BeforeLaunchNewGame(true)"},
        {[](M& m, E&) { m.OnLaunchNewGame.Raise(false); }, "OnLaunchNewGame(false)"},
        {[](M& m, E&) { m.AfterLaunchNewGame.Raise(true); }, "AfterLaunchNewGame(true)"},
    };
// Adds three rows to r for one stem. The text is given separately from the argument and must spell
// it the way Text prints it, parentheses included.
#define PL_LEVEL_TRIPLE(s, arg, text)                                          \
    r.push_back({[](M&, E& e) { e.Before##s.Raise(arg); }, "Before" #s text}); \
    r.push_back({[](M&, E& e) { e.On##s.Raise(arg); }, "On" #s text});         \
    r.push_back({[](M&, E& e) { e.After##s.Raise(arg); }, "After" #s text});
    // Each stem gets its own number, so a hook wired to the wrong event shows up in its argument
    // as well as its name. The score uses -18 to cover a negative value.
    PL_LEVEL_TRIPLE(LevelChange, 11, "(11)")
    PL_LEVEL_TRIPLE(LevelStart, 12, "(12)")
    PL_LEVEL_TRIPLE(LevelComplete, 13, "(13)")
    PL_LEVEL_TRIPLE(LevelFail, 14, "(14)")
    PL_LEVEL_TRIPLE(LevelDraw, 15, "(15)")
    PL_LEVEL_TRIPLE(StageComplete, 16, "(16)")
    PL_LEVEL_TRIPLE(StageChange, 17, "(17)")
    PL_LEVEL_TRIPLE(ScoreValueChange, -18, "(-18)")
#undef PL_LEVEL_TRIPLE
    r.push_back({[](M&, E& e) { e.BeforeLevelProgressValueChange.Raise(0.0f, 1.0f, 1.5f); },
                 "BeforeLevelProgressValueChange(0,1,1.5)"});
    // The three values differ in every row, which exposes reordered arguments, and all are exact
    // in binary, so their text carries no rounding digits.
    r.push_back({[](M&, E& e) { e.OnLevelProgressValueChange.Raise(0.25f, 2.0f, -1.0f); },
                 "OnLevelProgressValueChange(0.25,2,-1)"});
    r.push_back({[](M&, E& e) { e.AfterLevelProgressValueChange.Raise(1.0f, 0.0f, 0.5f); },
                 "AfterLevelProgressValueChange(1,0,0.5)"});
    return r;
}

class LevelManagerTest : public testing_support::GameTest {
protected:
    // The motor has to exist before the manager, which registers with it and subscribes to its
    // events. One frame then lets initialisation finish; its hook calls are set aside so that each
    // test begins with an empty list.
    void SetUp() override {
        gHooks.clear();
        AddMotor();
        AddStats();
        lm = eng->CreateGameObject("LevelManager")->AddComponent<RecordingLevelManager>();
        Frames(1);
        initialisation = gHooks;
        gHooks.clear();
    }
    // Raises every relayed event once; returns the hook calls they made.
    std::vector<std::string> RaiseAll() {
        gHooks.clear();
        std::vector<std::string> calls;
        for (const Relay& r : Relays()) {
            // Raises the event on its source directly, without going through the motor's
            // operations. No state change or related event is meant to mix in, so a correct relay
            // gives exactly one call for each row.
            r.raise(*motor, *lm->Events);
            // Appends whatever was recorded, be it nothing, one call or several. A missing relay
            // shortens the result and a double subscription lengthens it, and either breaks the
            // comparison with Expected.
            calls.insert(calls.end(), gHooks.begin(), gHooks.end());
            gHooks.clear();
        }
        return calls;
    }
    // Built from the same table and in the same order as RaiseAll, so a new relayed event needs
    // only a new row there.
    static std::vector<std::string> Expected() {
        std::vector<std::string> e;
        for (const Relay& r : Relays())
            e.push_back(r.hook);
        return e;
    }
    RecordingLevelManager* lm = nullptr;
    // What the hooks recorded between the manager's creation and the end of the first frame.
    std::vector<std::string> initialisation;
};

TEST_F(LevelManagerTest, CreationAttachesHubDataAndControllerAndRegisters) {
    EXPECT_EQ(motor->LevelManager<BaseLevelManager>(), lm);
    // An assertion that stops the test, because the lines below dereference all three.
    ASSERT_TRUE(lm->Events && lm->Datas && lm->Controller);
    EXPECT_EQ(lm->Events->gameObject(), lm->gameObject());
    EXPECT_EQ(lm->Datas->gameObject(), lm->gameObject());
    EXPECT_EQ(lm->Controller->gameObject(), lm->gameObject());
    // The hub is also reachable through a static accessor, which must return this manager's own
    // component.
    EXPECT_EQ(EventsManager::Hub(), lm->Events.get());
    EXPECT_EQ(log.Count("Hello from <color='orange'>core</color> LevelManager.Awake"), 1);
    EXPECT_EQ(log.Count("Hello from <color='orange'>core</color> LevelManager.Start"), 1);
}

TEST_F(LevelManagerTest, InitialisationReachesTheHooksOfAManagerMadeAfterTheMotor) {
    // BeforeGameInitialize was raised as the motor was made, before this manager subscribed.
    EXPECT_EQ(initialisation,
              (std::vector<std::string>{
                  "BeforeStateChange(NONE,INITIALIZING)", "OnStateChange(NONE,INITIALIZING)",
                  "AfterStateChange(NONE,INITIALIZING)", "OnGameInitialize()",
                  "BeforeStateChange(INITIALIZING,INITIALIZED)",
                  "OnStateChange(INITIALIZING,INITIALIZED)",
                  "AfterStateChange(INITIALIZING,INITIALIZED)", "AfterGameInitialize()"}));
}

TEST_F(LevelManagerTest, EveryRelayedEventCallsTheHookOfItsName) {
    EXPECT_EQ(RaiseAll(), Expected());
    // The first-input event is not relayed.
    motor->GameGotFirstInputAfterGameStart();
    EXPECT_TRUE(gHooks.empty());
}

TEST_F(LevelManagerTest, DisableStopsAllRelaysAndEnableRestoresThemOnce) {
    lm->SetEnabled(false);
    EXPECT_TRUE(RaiseAll().empty());
    lm->SetEnabled(true);
    EXPECT_EQ(RaiseAll(), Expected());
    // A second round, first through the component's enabled flag and then through the object's
    // active flag. Each way back must subscribe once: a leftover subscription would make a hook
    // appear twice in a row.
    lm->SetEnabled(false);
    lm->SetEnabled(true);
    lm->gameObject()->SetActive(false);
    lm->gameObject()->SetActive(true);
    EXPECT_EQ(RaiseAll(), Expected());
}

TEST_F(LevelManagerTest, StageOperationsCallOnlyTheirThreeHooks) {
    lm->Events->CompleteStage(2);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"BeforeStageComplete(2)", "OnStageComplete(2)",
                                                "AfterStageComplete(2)"}));
    // Without this the stage change would be compared against six entries instead of three.
    gHooks.clear();
    lm->Events->ChangeStage(3);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"BeforeStageChange(3)", "OnStageChange(3)",
                                                "AfterStageChange(3)"}));
}

TEST_F(LevelManagerTest, LaunchSeesTheResetRunDataAndTraces) {
    // Gives the reset something to clear; with the default score the check on the launch hook
    // would prove nothing.
    lm->Datas->SetScore(50);
    log.Clear();
    motor->LaunchNewGame(false);
    EXPECT_EQ(lm->scoreSeenAtLaunch, 0);
    EXPECT_EQ(log.Count("<color='green'> CORE LevelManager </color> AfterLaunchNewGame"), 1);
    log.Clear();
    motor->StartGame();
    // Keeps just the manager's own greeting lines, since other objects log during a start too.
    // Comparing the whole list checks the order of the three traces and that nothing else greets
    // in between.
    std::vector<std::string> orange;
    for (const auto& l : log.lines)
        if (l.starts_with("Hello from <color='orange'>core</color>"))
            orange.push_back(l);
    EXPECT_EQ(orange, (std::vector<std::string>{
                          "Hello from <color='orange'>core</color> LevelManager.BeforeGameStart",
                          "Hello from <color='orange'>core</color> LevelManager.OnGameStart",
                          "Hello from <color='orange'>core</color> LevelManager.AfterGameStart"}));
    log.Clear();
    motor->FinishGame(true);
    EXPECT_EQ(log.Count("Hello from <color='orange'>core</color> LevelManager.OnGameFinish"), 1);
}

TEST_F(LevelManagerTest, LaunchDestroysTheDirectChildrenOfTheLevelHolders) {
    auto holder = [&](const char* name) { return eng->CreateGameObject(name); };
    engine::GameObject* platform = holder("Platform");
    engine::GameObject* environment = holder("Environment");
    engine::GameObject* pooled = holder("Pooled");
    // Returns a Ref and not a raw pointer because a Ref turns false once its object is destroyed,
    // so it can still be tested after the launch.
    auto child = [&](engine::GameObject* parent, const char* name) {
        return engine::Ref<engine::GameObject>(eng->CreateGameObject(name, parent->transform()));
    };
    auto chunk = child(platform, "Chunk");
    // A grandchild of the holder: it is not cleared directly but has to go along with its parent.
    auto deep = child(chunk.get(), "Tower");
    auto hidden = child(platform, "Hidden");
    // An inactive child belongs to the old level as well, so the clearing must not skip it.
    hidden->SetActive(false);
    auto tree = child(environment, "Tree");
    auto effect = child(pooled, "Effect");
    // The destructibles holder is left unassigned: skipped.
    lm->SetHolders(platform->transform(), environment->transform(), nullptr, pooled->transform());

    motor->LaunchNewGame(false);
    // Destruction waits for the end of the frame: the old level still stands during the launch.
    EXPECT_TRUE(chunk && hidden && tree);
    Frames(1);
    EXPECT_FALSE(chunk);
    EXPECT_FALSE(deep);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(tree);
    // The pooled holder is assigned, yet its children stay; only the children of the level's own
    // holders are destroyed.
    EXPECT_TRUE(effect);
    EXPECT_EQ(platform->transform()->childCount(), 0u);
    EXPECT_EQ(environment->transform()->childCount(), 0u);
}

TEST_F(LevelManagerTest, PooledObjectsUnderTheOldLevelAreReleasedAndSurvive) {
    // The test owns the template and the pool definition just points to it, so it has to stay
    // alive while the pool makes its copies.
    auto templ = std::make_unique<engine::GameObject>("Splash");
    // The layer has to match the definition's layer name, the same name that later requests an
    // object from the pool.
    templ->SetLayer(eng->layers().NameToLayer("VFX-PlayerDamage"));
    auto* pool = eng->CreateGameObject("Pool")->AddComponent<Corvane::Pooling::PoolingManager>();
    Corvane::Pooling::PoolObject def;
    def.strLayerName = "VFX-PlayerDamage";
    def.goToBePooled.push_back(templ.get());
    def.nCount = 2;
    // Stores a copy of the definition, so def must be complete here, and before the frame that
    // creates the two objects.
    pool->listObjectsToPool.push_back(def);
    Frames(1);  // pre-creation

    engine::GameObject* platform = eng->CreateGameObject("Platform");
    engine::Ref<engine::GameObject> chunk = eng->CreateGameObject("Chunk", platform->transform());
    engine::Ref<engine::GameObject> splash = pool->GetPooledObject("VFX-PlayerDamage");
    ASSERT_TRUE(splash);
    // Places the pooled object inside the chunk about to be destroyed. Unless it is released and
    // detached first, it would be destroyed together with its parent.
    splash->transform()->SetParent(chunk->transform());
    splash->SetActive(true);
    lm->SetHolders(platform->transform(), nullptr, nullptr, nullptr);

    motor->LaunchNewGame(false);
    Frames(1);
    EXPECT_FALSE(chunk);
    // Stops here if the object was lost, since the checks below dereference it.
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->activeSelf());
    // The release must cut the link to the chunk as well as deactivate the object; hiding it alone
    // would leave it to share the chunk's end.
    EXPECT_EQ(splash->parent(), nullptr);
    // Still the pool's, moved to the end of its list by the release.
    EXPECT_EQ(pool->listPooledObjects.back().get(), splash.get());
}

}  // namespace
