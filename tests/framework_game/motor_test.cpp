/*
 * Checks the game state machine in Motor: which events each operation raises, in what order, and
 * which state a handler sees at that moment. The fixture builds an object holding a State and a
 * Motor, runs a frame to initialise them, and subscribes a Recorder that turns each raise into a
 * line of text. Tests then call an operation and compare the recorded lines with the expected
 * ones, so order, arguments and state are checked together. Many tests write the state field
 * directly to begin from a chosen state without raising anything. The last test covers how the
 * motor decides which components it accepts as its modules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "framework/camera/camera_manager.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
#include "framework/storage/inventory_manager.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"
#include "support/engine_fixture.h"

namespace {

using Corvane::Framework::Game::GameState;
using Corvane::Framework::Game::Motor;
using Corvane::Framework::Game::State;
using Corvane::Framework::Game::ToString;

// The position in this table is the event's number. SubscribeAll passes it as the template
// argument, and onRaise receives it, so adding or moving a name means changing those numbers too.
// For example, 6 is BeforeLaunchNewGame and 7 is OnLaunchNewGame, which NestedLaunches relies on.
constexpr const char* kNames[] = {
    "BeforeGameInitialize",
    "OnGameInitialize",
    "AfterGameInitialize",
    "BeforeStateChange",
    "OnStateChange",
    "AfterStateChange",
    "BeforeLaunchNewGame",
    "OnLaunchNewGame",
    "AfterLaunchNewGame",
    "BeforeGameStart",
    "OnGameStart",
    "AfterGameStart",
    "BeforeGamePause",
    "OnGamePause",
    "AfterGamePause",
    "BeforeGameResume",
    "OnGameResume",
    "AfterGameResume",
    "BeforeGameRevive",
    "OnGameRevive",
    "AfterGameRevive",
    "BeforeGameWaitingUserActionAtFinish",
    "OnGameWaitingUserActionAtFinish",
    "AfterGameWaitingUserActionAtFinish",
    "BeforeGameFinish",
    "OnGameFinish",
    "AfterGameFinish",
    "BeforeGameExit",
    "OnGameExit",
    "AfterGameExit",
    "OnGameGotFirstInputAfterGameStart",
};

// Writes every raise as "Name(args)@STATE", the state being what the handler sees.
class Recorder {
public:
    explicit Recorder(Motor& m) : motor(m) {}

    // The event's number is a template parameter because a handler receives only the event's own
    // arguments. Each number makes a separate member function, so the line can be given the right
    // name.
    template <int I>
    void Plain() {
        Add(I, "");
    }
    template <int I>
    void Flag(bool b) {
        Add(I, b ? "true" : "false");
    }
    // Gives lines such as "OnStateChange(NONE,INITIALIZING)@INITIALIZING", where the part after @
    // is read from the motor and not taken from the arguments.
    template <int I>
    void Change(GameState gsOld, GameState gsNew) {
        Add(I, std::string(ToString(gsOld)) + "," + std::string(ToString(gsNew)));
    }

    // The handler must match the event's arguments: Plain for none, Flag for one bool, Change for
    // the old and new state. The compiler can catch a wrong kind of handler but not a wrong
    // number, which would record the event under another name.
    void SubscribeAll() {
        motor.BeforeGameInitialize.Subscribe(this, &Recorder::Plain<0>);
        motor.OnGameInitialize.Subscribe(this, &Recorder::Plain<1>);
        motor.AfterGameInitialize.Subscribe(this, &Recorder::Plain<2>);
        motor.BeforeStateChange.Subscribe(this, &Recorder::Change<3>);
        motor.OnStateChange.Subscribe(this, &Recorder::Change<4>);
        motor.AfterStateChange.Subscribe(this, &Recorder::Change<5>);
        motor.BeforeLaunchNewGame.Subscribe(this, &Recorder::Flag<6>);
        motor.OnLaunchNewGame.Subscribe(this, &Recorder::Flag<7>);
        motor.AfterLaunchNewGame.Subscribe(this, &Recorder::Flag<8>);
        motor.BeforeGameStart.Subscribe(this, &Recorder::Plain<9>);
        motor.OnGameStart.Subscribe(this, &Recorder::Plain<10>);
        motor.AfterGameStart.Subscribe(this, &Recorder::Plain<11>);
        motor.BeforeGamePause.Subscribe(this, &Recorder::Plain<12>);
        motor.OnGamePause.Subscribe(this, &Recorder::Plain<13>);
        motor.AfterGamePause.Subscribe(this, &Recorder::Plain<14>);
        motor.BeforeGameResume.Subscribe(this, &Recorder::Plain<15>);
        motor.OnGameResume.Subscribe(this, &Recorder::Plain<16>);
        motor.AfterGameResume.Subscribe(this, &Recorder::Plain<17>);
        motor.BeforeGameRevive.Subscribe(this, &Recorder::Plain<18>);
        motor.OnGameRevive.Subscribe(this, &Recorder::Plain<19>);
        motor.AfterGameRevive.Subscribe(this, &Recorder::Plain<20>);
        motor.BeforeGameWaitingUserActionAtFinish.Subscribe(this, &Recorder::Flag<21>);
        motor.OnGameWaitingUserActionAtFinish.Subscribe(this, &Recorder::Flag<22>);
        motor.AfterGameWaitingUserActionAtFinish.Subscribe(this, &Recorder::Flag<23>);
        motor.BeforeGameFinish.Subscribe(this, &Recorder::Flag<24>);
        motor.OnGameFinish.Subscribe(this, &Recorder::Flag<25>);
        motor.AfterGameFinish.Subscribe(this, &Recorder::Flag<26>);
        motor.BeforeGameExit.Subscribe(this, &Recorder::Plain<27>);
        motor.OnGameExit.Subscribe(this, &Recorder::Plain<28>);
        motor.AfterGameExit.Subscribe(this, &Recorder::Plain<29>);
        motor.OnGameGotFirstInputAfterGameStart.Subscribe(this, &Recorder::Plain<30>);
    }

    // Lines of the lifecycle events only, without the state-change triple.
    std::vector<std::string> Lifecycle() const {
        std::vector<std::string> out;
        // The filter looks for "StateChange" anywhere in the line. That is enough because only the
        // three state-change names in kNames contain it, and no state name does.
        for (const auto& l : lines)
            if (l.find("StateChange") == std::string::npos)
                out.push_back(l);
        return out;
    }

    Motor& motor;
    std::vector<std::string> lines;
    std::function<void(int)> onRaise;  // lets a test nest a transition inside a handler

private:
    // The line is stored before onRaise runs, so the lines of a nested transition come after the
    // line of the event that caused it.
    void Add(int i, const std::string& args) {
        lines.push_back(std::string(kNames[i]) + "(" + args + ")@" +
                        std::string(ToString(motor.GetState())));
        if (onRaise)
            onRaise(i);
    }
};

// Subscribes to the motor's first event from its own creation step, before the motor's.
class EarlySubscriber : public engine::Component {
    PL_COMPONENT(EarlySubscriber, engine::Component, "Tests.EarlySubscriber")
public:
    bool got = false;
    void OnBefore() { got = true; }

protected:
    void OnCreate() override {
        // The motor has to be reachable through Instance() before its own creation step has run.
        // If it were not, got would stay false and the creation test would fail.
        if (Motor* m = Motor::Instance())
            m->BeforeGameInitialize.Subscribe(this, &EarlySubscriber::OnBefore);
    }
};

// StateChild sits one level below State and StateGrandchild two levels, to show where the motor
// stops recognising a module.
class StateChild : public State {
    PL_COMPONENT(StateChild, State, "Tests.StateChild")
};
class StateGrandchild : public StateChild {
    PL_COMPONENT(StateGrandchild, StateChild, "Tests.StateGrandchild")
};

// A component that claims an arbitrary type record, standing in for modules of the game layer.
class FakeModule : public engine::Component {
public:
    // Only the address of the type record is kept, so the record must outlive the module.
    explicit FakeModule(const engine::TypeInfo* t) : type(t) {}
    const engine::TypeInfo& GetType() const override { return *type; }
    const engine::TypeInfo* type;
};

// A made-up class's type record directly below `base`.
engine::TypeInfo Derived(const char* name, const engine::TypeInfo& base) {
    // The new record points at base and does not copy it. The caller must keep base alive in a
    // named variable, as the chain inventory, inventoryChild, inventoryGrandchild does below.
    engine::TypeInfo t;
    t.name = name;
    t.base = &base;
    return t;
}

class MotorTest : public testing_support::EngineTest {
protected:
    // Scene: [early subscriber], state holder, motor. One frame runs the initialisation.
    void Build(bool withEarly = false) {
        auto go = std::make_unique<engine::GameObject>("GameMotor");
        // Components are added in the order their creation steps must run, so the early subscriber
        // comes first and is listening when the motor raises its first event.
        if (withEarly)
            early = go->AddComponent<EarlySubscriber>();
        state = go->AddComponent<State>();
        motor = go->AddComponent<Motor>();
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        roots.push_back(std::move(go));
        // The creation steps run inside this call. BeforeGameInitialize is raised here, which is
        // why a Recorder made on the next line can't record it.
        eng->AddRoots(std::move(roots));
        rec = std::make_unique<Recorder>(*motor);
    }
    // Subscribes only after the initialising frame, so a test begins in INITIALIZED with no
    // recorded lines.
    void BuildAndInit() {
        Build();
        Frames(1);
        rec->SubscribeAll();
    }
    // Uses pointer 0, as Release does. Tests run a frame after a press before they look for its
    // effect.
    void Press(float x = 10, float y = 10) { eng->input().Down(0, {x, y}); }
    void Release() { eng->input().Up(0); }

    EarlySubscriber* early = nullptr;
    State* state = nullptr;
    Motor* motor = nullptr;
    std::unique_ptr<Recorder> rec;
};

TEST_F(MotorTest, CreationAttachesInputHelperAndRaisesBeforeInitializeToEarlierSubscribers) {
    // A value other than 60 is set first, so the check below proves that creating the motor
    // changed it.
    engine::Application::SetTargetFrameRate(30);
    Build(/*withEarly=*/true);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    ASSERT_NE(motor->InputHelper(), nullptr);
    EXPECT_EQ(motor->InputHelper()->gameObject(), motor->gameObject());
    EXPECT_TRUE(early->got);
    EXPECT_EQ(motor->GameStateManager(), state);
    // Creation raises the first event but leaves the state at NONE; the move to INITIALIZING waits
    // for the first frame.
    EXPECT_EQ(motor->GetState(), GameState::NONE);

    rec->SubscribeAll();
    Frames(1);
    // BeforeGameInitialize is absent because it was raised during Build. In each triple the Before
    // handler still sees the old state, while the On and After handlers see the new one.
    EXPECT_EQ(rec->lines, (std::vector<std::string>{
                              "BeforeStateChange(NONE,INITIALIZING)@NONE",
                              "OnStateChange(NONE,INITIALIZING)@INITIALIZING",
                              "AfterStateChange(NONE,INITIALIZING)@INITIALIZING",
                              "OnGameInitialize()@INITIALIZING",
                              "BeforeStateChange(INITIALIZING,INITIALIZED)@INITIALIZING",
                              "OnStateChange(INITIALIZING,INITIALIZED)@INITIALIZED",
                              "AfterStateChange(INITIALIZING,INITIALIZED)@INITIALIZED",
                              "AfterGameInitialize()@INITIALIZED",
                          }));
    rec->lines.clear();
    Frames(3);
    EXPECT_TRUE(rec->lines.empty()) << "initialisation runs once";
}

TEST_F(MotorTest, SetStateToTheSameStateStillRaisesTheTriple) {
    BuildAndInit();
    // SetState does not compare the old and new states, so handlers can receive two equal
    // arguments and must not take the event as proof of a change.
    motor->SetState(GameState::INITIALIZED);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{
                              "BeforeStateChange(INITIALIZED,INITIALIZED)@INITIALIZED",
                              "OnStateChange(INITIALIZED,INITIALIZED)@INITIALIZED",
                              "AfterStateChange(INITIALIZED,INITIALIZED)@INITIALIZED",
                          }));
}

// One operation to run from a given state, with the events it must raise and the state it must end
// in.
struct SeenCase {
    const char* name;
    GameState from;
    std::function<void(Motor&)> op;
    std::vector<std::string> expected;  // lifecycle events with the state their handlers see
    GameState to;
};

TEST_F(MotorTest, EachOperationsHandlersSeeTheirStates) {
    // The cases differ in when the state moves. Launch, resume, revive and exit change it before
    // their On event, so OnGameResume sees RESUMING. Start, pause, wait and finish change it only
    // after their On event, so OnGamePause still sees PLAYING and AfterGamePause is the first to
    // see PAUSED.
    const std::vector<SeenCase> cases = {
        {"LaunchNewGame",
         GameState::FINISHED,
         [](Motor& m) { m.LaunchNewGame(false); },
         {"BeforeLaunchNewGame(false)@FINISHED", "OnLaunchNewGame(false)@LAUNCHING_NEW_GAME",
          "AfterLaunchNewGame(false)@LAUNCHED_NEW_GAME"},
         GameState::LAUNCHED_NEW_GAME},
        {"StartGame",
         GameState::LAUNCHED_NEW_GAME,
         [](Motor& m) { m.StartGame(); },
         {"BeforeGameStart()@LAUNCHED_NEW_GAME", "OnGameStart()@LAUNCHED_NEW_GAME",
          "AfterGameStart()@PLAYING"},
         GameState::PLAYING},
        {"PauseGame",
         GameState::PLAYING,
         [](Motor& m) { m.PauseGame(); },
         {"BeforeGamePause()@PLAYING", "OnGamePause()@PLAYING", "AfterGamePause()@PAUSED"},
         GameState::PAUSED},
        {"ResumeGame",
         GameState::PAUSED,
         [](Motor& m) { m.ResumeGame(); },
         {"BeforeGameResume()@PAUSED", "OnGameResume()@RESUMING", "AfterGameResume()@PLAYING"},
         GameState::PLAYING},
        {"ReviveGame",
         GameState::WAITING_USER_ACTION_AT_FINISH,
         [](Motor& m) { m.ReviveGame(); },
         {"BeforeGameRevive()@WAITING_USER_ACTION_AT_FINISH", "OnGameRevive()@REVIVEING",
          "AfterGameRevive()@PLAYING"},
         GameState::PLAYING},
        {"WaitUserActionAtGameFinish",
         GameState::PLAYING,
         [](Motor& m) { m.WaitUserActionAtGameFinish(true); },
         {"BeforeGameWaitingUserActionAtFinish(true)@PLAYING",
          "OnGameWaitingUserActionAtFinish(true)@PLAYING",
          "AfterGameWaitingUserActionAtFinish(true)@WAITING_USER_ACTION_AT_FINISH"},
         GameState::WAITING_USER_ACTION_AT_FINISH},
        {"FinishGame from PAUSED",
         GameState::PAUSED,
         [](Motor& m) { m.FinishGame(false); },
         {"BeforeGameFinish(false)@PAUSED", "OnGameFinish(false)@PAUSED",
          "AfterGameFinish(false)@FINISHED"},
         GameState::FINISHED},
        {"FinishGame from LAUNCHED_NEW_GAME",
         GameState::LAUNCHED_NEW_GAME,
         [](Motor& m) { m.FinishGame(true); },
         {"BeforeGameFinish(true)@LAUNCHED_NEW_GAME", "OnGameFinish(true)@LAUNCHED_NEW_GAME",
          "AfterGameFinish(true)@FINISHED"},
         GameState::FINISHED},
        {"ExitGame(false)",
         GameState::PLAYING,
         [](Motor& m) { m.ExitGame(false); },
         {"BeforeGameExit()@PLAYING", "OnGameExit()@NONE", "AfterGameExit()@NONE"},
         GameState::NONE},
        {"ExitGame(true) launches after AfterGameExit",
         GameState::PLAYING,
         [](Motor& m) { m.ExitGame(true); },
         {"BeforeGameExit()@PLAYING", "OnGameExit()@NONE", "AfterGameExit()@NONE",
          "BeforeLaunchNewGame(false)@NONE", "OnLaunchNewGame(false)@LAUNCHING_NEW_GAME",
          "AfterLaunchNewGame(false)@LAUNCHED_NEW_GAME"},
         GameState::LAUNCHED_NEW_GAME},
    };
    BuildAndInit();
    for (const auto& c : cases) {
        // Writing the field skips SetState and its events. It also makes each case independent of
        // the state the case before it left behind.
        state->gameState = c.from;
        rec->lines.clear();
        c.op(*motor);
        // The state-change triples are left out here to keep the table short; the
        // StartGameInstantly test checks them in place.
        EXPECT_EQ(rec->Lifecycle(), c.expected) << c.name;
        EXPECT_EQ(motor->GetState(), c.to) << c.name;
    }
}

TEST_F(MotorTest, GuardsRejectWithoutRaisingOrChanging) {
    // No expected result is stored, because a rejected call must raise nothing and leave the state
    // at from.
    struct GuardCase {
        const char* name;
        GameState from;
        std::function<void(Motor&)> op;
    };
    const std::vector<GuardCase> cases = {
        {"LaunchNewGame while launching", GameState::LAUNCHING_NEW_GAME,
         [](Motor& m) { m.LaunchNewGame(true); }},
        {"StartGame while PLAYING", GameState::PLAYING, [](Motor& m) { m.StartGame(); }},
        {"StartGame when FINISHED", GameState::FINISHED, [](Motor& m) { m.StartGame(); }},
        {"StartGame after exit", GameState::NONE, [](Motor& m) { m.StartGame(); }},
        {"PauseGame when PAUSED", GameState::PAUSED, [](Motor& m) { m.PauseGame(); }},
        {"ResumeGame while PLAYING", GameState::PLAYING, [](Motor& m) { m.ResumeGame(); }},
        {"ReviveGame when FINISHED", GameState::FINISHED, [](Motor& m) { m.ReviveGame(); }},
        {"WaitUserActionAtGameFinish twice", GameState::WAITING_USER_ACTION_AT_FINISH,
         [](Motor& m) { m.WaitUserActionAtGameFinish(false); }},
        {"FinishGame twice", GameState::FINISHED, [](Motor& m) { m.FinishGame(true); }},
    };
    BuildAndInit();
    for (const auto& c : cases) {
        state->gameState = c.from;
        rec->lines.clear();
        c.op(*motor);
        // All lines are checked here, state-change ones included. The call to front() is reached
        // only when the check fails, and then the list has at least one entry, since gtest
        // evaluates the streamed message only on failure.
        EXPECT_TRUE(rec->lines.empty()) << c.name << ": " << rec->lines.front();
        EXPECT_EQ(motor->GetState(), c.from) << c.name;
    }
}

TEST_F(MotorTest, StartGameWritesItsTraceEvenWhenRejected) {
    BuildAndInit();
    // StartGame is rejected from FINISHED, as the guard test shows, so the trace must be written
    // before the state is tested. The text ends with the state at the time of the call.
    state->gameState = GameState::FINISHED;
    motor->StartGame();
    EXPECT_EQ(log.Count("<color='cyan'>Core GameMotor.StartGame</color> - FINISHED"), 1);
}

TEST_F(MotorTest, StartGameInstantlyFromFinishedRunsLaunchThenStart) {
    BuildAndInit();
    state->gameState = GameState::FINISHED;
    // The argument true goes to the launch events; the start events take no argument.
    motor->StartGameInstantly(true);
    // The full order shows where the triples fall. A launch goes Before, change to
    // LAUNCHING_NEW_GAME, On, change to LAUNCHED_NEW_GAME, After, while a start goes Before, On,
    // change to PLAYING, After. The start begins only after AfterLaunchNewGame has been raised,
    // when the state is already one that StartGame accepts.
    EXPECT_EQ(rec->lines,
              (std::vector<std::string>{
                  "BeforeLaunchNewGame(true)@FINISHED",
                  "BeforeStateChange(FINISHED,LAUNCHING_NEW_GAME)@FINISHED",
                  "OnStateChange(FINISHED,LAUNCHING_NEW_GAME)@LAUNCHING_NEW_GAME",
                  "AfterStateChange(FINISHED,LAUNCHING_NEW_GAME)@LAUNCHING_NEW_GAME",
                  "OnLaunchNewGame(true)@LAUNCHING_NEW_GAME",
                  "BeforeStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)@LAUNCHING_NEW_GAME",
                  "OnStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)@LAUNCHED_NEW_GAME",
                  "AfterStateChange(LAUNCHING_NEW_GAME,LAUNCHED_NEW_GAME)@LAUNCHED_NEW_GAME",
                  "AfterLaunchNewGame(true)@LAUNCHED_NEW_GAME",
                  "BeforeGameStart()@LAUNCHED_NEW_GAME",
                  "OnGameStart()@LAUNCHED_NEW_GAME",
                  "BeforeStateChange(LAUNCHED_NEW_GAME,PLAYING)@LAUNCHED_NEW_GAME",
                  "OnStateChange(LAUNCHED_NEW_GAME,PLAYING)@PLAYING",
                  "AfterStateChange(LAUNCHED_NEW_GAME,PLAYING)@PLAYING",
                  "AfterGameStart()@PLAYING",
              }));
}

TEST_F(MotorTest, NestedLaunches) {
    BuildAndInit();
    // From OnLaunchNewGame the state is LAUNCHING_NEW_GAME: ignored.
    bool nested = false;
    // Event 7 is OnLaunchNewGame. The outer launch passes false and the nested one true, so the
    // argument in each line tells which launch raised it.
    rec->onRaise = [&](int i) {
        if (i == 7 && !nested) {
            nested = true;
            motor->LaunchNewGame(true);
        }
    };
    motor->LaunchNewGame(false);
    // No line holds true, so the nested call was rejected before it raised anything.
    EXPECT_EQ(rec->Lifecycle(), (std::vector<std::string>{
                                    "BeforeLaunchNewGame(false)@INITIALIZED",
                                    "OnLaunchNewGame(false)@LAUNCHING_NEW_GAME",
                                    "AfterLaunchNewGame(false)@LAUNCHED_NEW_GAME",
                                }));

    // From BeforeLaunchNewGame it runs whole before the outer launch goes on.
    rec->lines.clear();
    // The flag is cleared so that the second handler can nest once more.
    nested = false;
    // Event 6 is BeforeLaunchNewGame, which the nested launch raises as well. Without the nested
    // flag the handler would launch again from inside itself without end.
    rec->onRaise = [&](int i) {
        if (i == 6 && !nested) {
            nested = true;
            motor->LaunchNewGame(true);
        }
    };
    motor->LaunchNewGame(false);
    // The outer launch passed its state test before raising its Before event and does not repeat
    // it. When the nested launch returns with LAUNCHED_NEW_GAME, the outer one goes through
    // LAUNCHING_NEW_GAME a second time, so both launches are reported in full.
    EXPECT_EQ(rec->Lifecycle(), (std::vector<std::string>{
                                    "BeforeLaunchNewGame(false)@LAUNCHED_NEW_GAME",
                                    "BeforeLaunchNewGame(true)@LAUNCHED_NEW_GAME",
                                    "OnLaunchNewGame(true)@LAUNCHING_NEW_GAME",
                                    "AfterLaunchNewGame(true)@LAUNCHED_NEW_GAME",
                                    "OnLaunchNewGame(false)@LAUNCHING_NEW_GAME",
                                    "AfterLaunchNewGame(false)@LAUNCHED_NEW_GAME",
                                }));
}

TEST_F(MotorTest, FirstInputIsRaisedOncePerLaunch) {
    BuildAndInit();
    const std::string trace =
        "<color='cyan'>Core GameMotor.OnGameGotFirstInputAfterGameStart</color>";
    // rfind with position 0 can match only at the start of the line, so this counts the lines that
    // begin with the event's name.
    auto firstInputs = [&] {
        int n = 0;
        for (const auto& l : rec->lines)
            if (l.rfind("OnGameGotFirstInputAfterGameStart", 0) == 0)
                ++n;
        return n;
    };
    motor->LaunchNewGame(false);
    // Two presses in one frame, then presses in later frames.
    Press(10, 10);
    // A second pointer goes down before the frame runs, so the motor meets two presses at once and
    // must still raise one event.
    eng->input().Down(1, {50, 50});
    Frames(1);
    Release();
    eng->input().Up(1);
    Frames(1);
    Press();
    Frames(1);
    Release();
    Frames(1);
    // Three presses over two separate frames gave one event and one trace line, because the flag
    // in State stays set after the first.
    EXPECT_EQ(firstInputs(), 1);
    EXPECT_EQ(log.Count(trace), 1);
    EXPECT_TRUE(state->GotFirstInputAfterGameStart());

    // No condition on the state: counted while LAUNCHED_NEW_GAME, and again after a new launch.
    motor->StartGame();
    motor->FinishGame(true);
    motor->LaunchNewGame(true);
    // The launch has cleared the flag, which lets the next press count again.
    EXPECT_FALSE(state->GotFirstInputAfterGameStart());
    // Frames without a press show that clearing the flag does not raise the event by itself.
    Frames(2);
    EXPECT_EQ(firstInputs(), 1) << "no press, no event";
    Press();
    Frames(1);
    EXPECT_EQ(firstInputs(), 2);
}

TEST_F(MotorTest, RegisterModuleRecognisesTheTypeOrItsDirectChildOnly) {
    // No frame is run: modules register during creation, so the slots can be checked straight
    // away.
    Build();
    auto* go = motor->gameObject();
    // A null module is ignored, and the state holder already registered stays in place.
    motor->RegisterModule(nullptr);
    EXPECT_EQ(motor->GameStateManager(), state);

    auto* child = go->AddComponent<StateChild>();  // registers itself on creation
    EXPECT_EQ(motor->GameStateManager(), child) << "a later registration replaces";
    auto* grandchild = go->AddComponent<StateGrandchild>();
    EXPECT_EQ(motor->GameStateManager(), child) << "deeper descendants are not recognised";
    // Registering by hand gives the same result as registering on creation, so the refusal belongs
    // to RegisterModule and not to the creation step.
    motor->RegisterModule(grandchild);
    EXPECT_EQ(motor->GameStateManager(), child);

    // The game's modules are direct subclasses of the framework's classes, which the motor knows
    // by their type records: the game class and its direct children count, the framework class
    // itself and deeper descendants do not.
    const engine::TypeInfo inventory =
        Derived("Tests.GameInventory", Corvane::Framework::Storage::InventoryManager::StaticType());
    // Counted from the framework's InventoryManager, Tests.GameInventory is one level down and
    // Tests.MyInventory two, and both depths are accepted. Tests.MyMyInventory is three levels
    // down and is refused.
    const engine::TypeInfo inventoryChild = Derived("Tests.MyInventory", inventory);
    const engine::TypeInfo inventoryGrandchild = Derived("Tests.MyMyInventory", inventoryChild);
    const engine::TypeInfo camera =
        Derived("Tests.GameCamera", Corvane::Framework::Camera::CameraManager::StaticType());

    // The two refused modules come before the accepted one, so a null slot after each shows that
    // it was turned away. Had direct come first, the checks would need to tell a refusal from a
    // replacement.
    FakeModule deep(&inventoryGrandchild);
    motor->RegisterModule(&deep);
    // A FakeModule is only a Component whatever type record it claims, so the slot is read back as
    // a Component.
    EXPECT_EQ(motor->InventoryManager<engine::Component>(), nullptr);
    FakeModule framework(&Corvane::Framework::Storage::InventoryManager::StaticType());
    motor->RegisterModule(&framework);
    EXPECT_EQ(motor->InventoryManager<engine::Component>(), nullptr);
    FakeModule direct(&inventoryChild);
    motor->RegisterModule(&direct);
    EXPECT_EQ(motor->InventoryManager<engine::Component>(), &direct);
    FakeModule cam(&camera);
    motor->RegisterModule(&cam);
    EXPECT_EQ(motor->CameraManager<engine::Component>(), &cam);
    // Registering the camera fills its own slot and leaves the inventory slot alone.
    EXPECT_EQ(motor->InventoryManager<engine::Component>(), &direct);
    EXPECT_EQ(motor->PlayerStatsManager<engine::Component>(), nullptr)
        << "one slot's class does not pass another's test";

    // The UI manager is recognised as the framework class itself, and its direct children.
    const engine::TypeInfo gameUi =
        Derived("Tests.GameUI", Corvane::Framework::UI::UIManager::StaticType());
    // For the UI manager the accepted depths are one level higher than for the inventory: the
    // framework class and one level below it. This record is two levels down, so it is refused,
    // although the same depth is accepted for an inventory.
    const engine::TypeInfo gameUiChild = Derived("Tests.GameUIChild", gameUi);
    FakeModule ui(&Corvane::Framework::UI::UIManager::StaticType());
    motor->RegisterModule(&ui);
    EXPECT_EQ(motor->UIManager<engine::Component>(), &ui);
    FakeModule uiDirect(&gameUi);
    motor->RegisterModule(&uiDirect);
    EXPECT_EQ(motor->UIManager<engine::Component>(), &uiDirect);
    FakeModule uiDeep(&gameUiChild);
    motor->RegisterModule(&uiDeep);
    // A refused module does not clear the slot; the last accepted one stays.
    EXPECT_EQ(motor->UIManager<engine::Component>(), &uiDirect);
    // None of the registrations above touched the state slot, which still holds the child set at
    // the start.
    EXPECT_EQ(motor->GameStateManager(), child);
}

}  // namespace
