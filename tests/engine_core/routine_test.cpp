/*
 * Tests routines, which are coroutines owned by a component, and calls delayed by name through
 * Invoke. Runner has a coroutine for each kind of wait and writes to its trace, often with the
 * frame number, so the expected strings fix the exact frame of a resumption. A test starts
 * routines, steps the engine in frames of 1/60 s and compares the trace; Invoker records the game
 * time of its calls instead. Stopping, deactivation, destruction and pausing are then applied to
 * see which waits end, hold or go on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The coroutines are member functions and use this again after a suspension, so none may be
// resumed once the component has been destroyed.
class Runner : public Component {
    PL_COMPONENT(Runner, Component, "Test.Runner")
public:
    std::vector<std::string> trace;
    RoutineHandle handle;
    bool flag = false;
    // A member that Seconds() awaits as an lvalue; the other waits are temporaries made in the
    // co_await.
    WaitForSeconds wfs02{0.2f};

    Routine Seconds() {
        trace.push_back("a@" + std::to_string(Time::frameCount()));
        co_await wfs02;
        trace.push_back("b@" + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        trace.push_back("f0");
        co_await NextFrame{};
        trace.push_back("f1@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        trace.push_back("f2@" + std::to_string(Time::frameCount()));
    }
    Routine Until() {
        // The predicate reads flag afresh whenever it is checked, so a test can release the
        // routine from outside by setting it.
        co_await WaitUntil{[this] { return flag; }};
        trace.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        trace.push_back("fixed");
    }
    Routine Real() {
        co_await WaitForSecondsRealtime{0.1f};
        trace.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine Inner() {
        trace.push_back("inner.begin");
        co_await NextFrame{};
        trace.push_back("inner.end");
    }
    Routine Outer() {
        trace.push_back("outer.begin");
        co_await Inner();
        trace.push_back("outer.end");
    }
    // Has no end of its own: it ticks once when started and once per frame until something stops
    // it, which makes the trace size a count of resumptions.
    Routine Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        trace.push_back("before");
        StopRoutine(handle);
        co_await NextFrame{};
        trace.push_back("after");  // never reached
    }
    Routine DeactivatesOwner() {
        trace.push_back("deactivate");
        // Called from inside the running routine, this stops the owner's routines, including the
        // current one. The body still runs on to its co_await but is not resumed from there.
        gameObject()->SetActive(false);
        co_await NextFrame{};
        trace.push_back("after");
    }
};

class Invoker : public Component {
    PL_COMPONENT(Invoker, Component, "Test.Invoker")
public:
    std::vector<double> calls;

protected:
    void OnCreate() override {
        // Invoke finds the function by this name, so it must be registered before a call comes
        // due; doing it in OnCreate ensures that.
        RegisterInvokable("Ping", [this] { calls.push_back(Time::timeAsDouble()); });
    }
};

class RoutineTest : public testing_support::EngineTest {
protected:
    // Runs while the fixture is being constructed, so eng has to exist once the base class
    // constructor is done; creating it in SetUp would be too late.
    Runner* runner = eng->CreateGameObject("r")->AddComponent<Runner>();
};

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceThenGameSecondsWait) {
    runner->StartRoutine(runner->Seconds());
    // StartRoutine runs the body up to its first wait before it returns. No frame has been stepped
    // yet, hence frame 0.
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"a@0"}));
    Frames(11);
    EXPECT_EQ(runner->trace.size(), 1u);
    Frames(1);  // 12 frames of 1/60 s make 0.2 s
    EXPECT_EQ(runner->trace.back(), "b@12");
}

TEST_F(RoutineTest, EachWaitKindResumesWhenDue) {
    runner->StartRoutine(runner->Frames());
    runner->StartRoutine(runner->Until());
    runner->StartRoutine(runner->Fixed());
    // Game time is about 0.0167 s after one frame and 0.0333 s after two, so frame 2 is the first
    // to pass 0.02 s. In that frame the fixed-step wait resumes ahead of the frame wait.
    Frames(2);
    // the first 0.02 s fixed step falls in frame 2 (1/60 s frames)
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"f0", "f1@1", "fixed", "f2@2"}));
    runner->flag = true;
    Frames(1);
    EXPECT_EQ(runner->trace.back(), "until@3");
}

TEST_F(RoutineTest, RealSecondsIgnoreTimeScale) {
    Time::SetTimeScale(0.25f);
    runner->StartRoutine(runner->Real());
    runner->StartRoutine(runner->Seconds());
    // 0.1 real seconds are 6 frames of 1/60 s whatever the time scale, while the game clock has
    // moved only 0.025 s.
    Frames(6);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"a@0", "real@6"}));
    Frames(41);
    EXPECT_EQ(runner->trace.size(), 2u);  // 0.2 game seconds take 48 frames at a quarter speed
    Frames(1);
    EXPECT_EQ(runner->trace.back(), "b@48");
}

TEST_F(RoutineTest, NestedRoutineIsAwaited) {
    runner->StartRoutine(runner->Outer());
    // Starting the outer routine also runs the inner one up to its first wait, all inside
    // StartRoutine.
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"outer.begin", "inner.begin"}));
    Frames(2);
    EXPECT_EQ(runner->trace,
              (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
}

TEST_F(RoutineTest, StopEndsRoutineAndFreesItsFrame) {
    runner->handle = runner->StartRoutine(runner->Forever());
    Frames(2);
    runner->StopRoutine(runner->handle);
    EXPECT_FALSE(runner->IsRoutineRunning(runner->handle));
    Frames(3);
    // One tick at the start and one for each of the two frames make 3; the three frames after the
    // stop add none.
    EXPECT_EQ(runner->trace.size(), 3u);
    EXPECT_EQ(eng->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDeactivateItsOwner) {
    runner->handle = runner->StartRoutine(runner->StopsItself());
    runner->StartRoutine(runner->DeactivatesOwner());
    Frames(3);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"before", "deactivate"}));
    EXPECT_EQ(eng->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingComponentDoesNot) {
    runner->StartRoutine(runner->Forever());
    runner->SetEnabled(false);
    Frames(2);
    // Again 1 + 2 ticks: a disabled component's routine keeps running. The count then has to stay
    // at 3 once the object is deactivated.
    EXPECT_EQ(runner->trace.size(), 3u);
    runner->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(runner->trace.size(), 3u);
    EXPECT_EQ(eng->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerEndsRoutines) {
    runner->StartRoutine(runner->Forever());
    eng->Destroy(runner->gameObject());
    Frames(1);
    EXPECT_EQ(eng->routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, InvokeSurvivesDeactivationAndDiesWithObject) {
    GameObject* go = eng->CreateGameObject("i");
    auto* inv = go->AddComponent<Invoker>();
    inv->Invoke("Ping", 0.5f);
    go->SetActive(false);
    EXPECT_TRUE(inv->IsInvoking("Ping"));
    // 0.5 s is 30 frames, so 29 must leave the call pending and the next one makes it, although
    // the object stays inactive throughout.
    Frames(29);
    EXPECT_TRUE(inv->calls.empty());
    Frames(1);
    ASSERT_EQ(inv->calls.size(), 1u);
    EXPECT_NEAR(inv->calls[0], 0.5, 1e-6);

    inv->Invoke("Ping", 0.1f);
    Ref<Invoker> ref(inv);
    eng->Destroy(go);
    Frames(20);  // the pending call must not reach the freed component
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, CancelInvokeDropsPendingCall) {
    auto* inv = eng->CreateGameObject("i")->AddComponent<Invoker>();
    inv->Invoke("Ping", 0.1f);
    inv->CancelInvoke("Ping");
    // The call was due after 6 frames, so 20 are well past its time.
    Frames(20);
    EXPECT_TRUE(inv->calls.empty());
    EXPECT_FALSE(inv->IsInvoking("Ping"));
}

// A paused game: frame, predicate, game-time and physics-step waits, invokes and the fixed step
// hold still while real-time waits go on; after the pause everything continues where it stood,
// one paused stretch later.
TEST_F(RoutineTest, APausedGameHoldsEveryWaitButRealTime) {
    auto* invoker = eng->CreateGameObject("i")->AddComponent<Invoker>();
    Frames(1);
    runner->StartRoutine(runner->Frames());
    runner->StartRoutine(runner->Seconds());
    runner->StartRoutine(runner->Fixed());
    runner->flag = true;
    runner->StartRoutine(runner->Until());  // ready at once: it ran to its end
    invoker->Invoke("Ping", 0.1f);
    const double gameTime = Time::timeAsDouble();
    const double fixedTime = Time::fixedTime();
    eng->SetGamePaused(true);
    // Lowered so that the second Until() really suspends instead of finishing at once, then raised
    // again below. With the condition true for all 30 frames, only the pause can be holding that
    // routine back.
    runner->flag = false;
    runner->StartRoutine(runner->Real());
    runner->StartRoutine(runner->Until());
    runner->flag = true;
    Frames(30);
    EXPECT_EQ(Time::timeAsDouble(), gameTime);
    EXPECT_EQ(Time::fixedTime(), fixedTime);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_TRUE(invoker->calls.empty());
    // Frames are still counted during a pause: the real-time wait began at frame 1 and takes 6
    // frames, giving 7.
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"f0", "a@1", "until@1", "real@7"}));
    EXPECT_NEAR(eng->time().pausedTime, 30.0 / 60.0, 1e-6);
    EXPECT_NEAR(eng->time().sessionTime(), gameTime + 30.0 / 60.0, 1e-6);

    eng->SetGamePaused(false);
    Frames(12);
    // The pause ended at frame 31. Frame 32 takes game time from 1/60 s to 2/60 s, past the 0.02 s
    // step, and also releases the frame and predicate waits. Seconds() began at frame 1 and needs
    // 12 game frames plus the 30 paused ones: 1 + 12 + 30 = 43.
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"f0", "a@1", "until@1", "real@7", "fixed",
                                                       "f1@32", "until@32", "f2@33", "b@43"}));
    // Due 6 game frames after frame 1, so at frame 37 with the pause counted in, and made once
    // only.
    ASSERT_EQ(invoker->calls.size(), 1u);
}
