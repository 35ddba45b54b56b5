/*
 * Checks that every level operation on the hub writes one trace line and raises its Before, On and
 * After events with the same arguments, and that a LevelController passes its calls on to that
 * hub. One table of cases drives both the direct and the forwarded path, so the two must give
 * identical results. The listeners are plain function pointers without state of their own, so they
 * write to file-level variables that have to be cleared before each check. The last test fixes
 * when a handler subscribed during a raise first runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/level/events_manager.h"
#include "framework/level/level_controller.h"
#include "framework/level/number_text.h"
#include "support/game_fixture.h"

using Corvane::Framework::Level::EventsManager;
using Corvane::Framework::Level::LevelController;
using Corvane::Framework::Level::NumberText;

namespace {

// Events in the order they were raised, as name and arguments, for example "OnLevelStart(3)".
std::vector<std::string> gRaised;

void Note(const char* name, std::int32_t n) {
    gRaised.push_back(std::string(name) + "(" + std::to_string(n) + ")");
}
// Uses the same number formatting as the hub's trace, so 1 appears as "1" and not as the
// "1.000000" that std::to_string would give.
void Note(const char* name, float a, float b, float c) {
    gRaised.push_back(std::string(name) + "(" + NumberText::Float(a) + "," + NumberText::Float(b) +
                      "," + NumberText::Float(c) + ")");
}

// The cast to the event's delegate type fixes the parameter types of the generic lambda, so one
// macro serves events with one integer and events with three floats. The lambda must stay without
// captures, or it would no longer convert to a function pointer.
#define PL_LISTEN(hub, ev) \
    (hub).ev.Subscribe(    \
        static_cast<EventsManager::ev##Delegate*>([](auto... a) { Note(#ev, a...); }))

// Listens to all nine triples, not just the one under test, so that an event raised by the wrong
// operation shows up in gRaised. A new event on the hub needs a line here to be noticed.
void ListenToAll(EventsManager& h) {
    PL_LISTEN(h, BeforeLevelChange);
    PL_LISTEN(h, OnLevelChange);
    PL_LISTEN(h, AfterLevelChange);
    PL_LISTEN(h, BeforeLevelStart);
    PL_LISTEN(h, OnLevelStart);
    PL_LISTEN(h, AfterLevelStart);
    PL_LISTEN(h, BeforeLevelComplete);
    PL_LISTEN(h, OnLevelComplete);
    PL_LISTEN(h, AfterLevelComplete);
    PL_LISTEN(h, BeforeLevelFail);
    PL_LISTEN(h, OnLevelFail);
    PL_LISTEN(h, AfterLevelFail);
    PL_LISTEN(h, BeforeLevelDraw);
    PL_LISTEN(h, OnLevelDraw);
    PL_LISTEN(h, AfterLevelDraw);
    PL_LISTEN(h, BeforeStageComplete);
    PL_LISTEN(h, OnStageComplete);
    PL_LISTEN(h, AfterStageComplete);
    PL_LISTEN(h, BeforeStageChange);
    PL_LISTEN(h, OnStageChange);
    PL_LISTEN(h, AfterStageChange);
    PL_LISTEN(h, BeforeLevelProgressValueChange);
    PL_LISTEN(h, OnLevelProgressValueChange);
    PL_LISTEN(h, AfterLevelProgressValueChange);
    PL_LISTEN(h, BeforeScoreValueChange);
    PL_LISTEN(h, OnScoreValueChange);
    PL_LISTEN(h, AfterScoreValueChange);
}

// One operation with its two ways in. Both raiseOnHub and forward must produce exactly this trace
// and these events.
struct RaiseCase {
    const char* op;
    std::function<void(EventsManager&)> raiseOnHub;
    std::function<void(LevelController&)> forward;
    std::string trace;
    std::vector<std::string> raised;
};

std::vector<RaiseCase> Cases() {
    // The trace texts are not uniform: level change, stage and score lines put the value after the
    // closing tag, while start, fail, complete and draw leave the level number out. Each is
    // therefore spelled out rather than built from the operation's name.
    const std::string p = "<color='purple'>LevelManagement.EventsManager ";
    return {
        {"ChangeLevel",
         [](EventsManager& h) { h.ChangeLevel(7); },
         [](LevelController& c) { c.ChangeLevel(7); },
         p + "OnLevelChange: </color>7",
         {"BeforeLevelChange(7)", "OnLevelChange(7)", "AfterLevelChange(7)"}},
        {"StartLevel",
         [](EventsManager& h) { h.StartLevel(3); },
         [](LevelController& c) { c.StartLevel(3); },
         p + "OnLevelStart</color>",
         {"BeforeLevelStart(3)", "OnLevelStart(3)", "AfterLevelStart(3)"}},
        {"FailLevel",
         [](EventsManager& h) { h.FailLevel(4); },
         [](LevelController& c) { c.FailLevel(4); },
         p + "OnLevelFail</color>",
         {"BeforeLevelFail(4)", "OnLevelFail(4)", "AfterLevelFail(4)"}},
        {"CompleteLevel",
         [](EventsManager& h) { h.CompleteLevel(5); },
         [](LevelController& c) { c.CompleteLevel(5); },
         p + "OnLevelComplete</color>",
         {"BeforeLevelComplete(5)", "OnLevelComplete(5)", "AfterLevelComplete(5)"}},
        {"DrawLevel",
         [](EventsManager& h) { h.DrawLevel(6); },
         [](LevelController& c) { c.DrawLevel(6); },
         p + "OnLevelDraw</color>",
         {"BeforeLevelDraw(6)", "OnLevelDraw(6)", "AfterLevelDraw(6)"}},
        {"CompleteStage",
         [](EventsManager& h) { h.CompleteStage(2); },
         [](LevelController& c) { c.CompleteStage(2); },
         p + "OnStageComplete: </color>2",
         {"BeforeStageComplete(2)", "OnStageComplete(2)", "AfterStageComplete(2)"}},
        {"ChangeStage",
         [](EventsManager& h) { h.ChangeStage(-3); },
         [](LevelController& c) { c.ChangeStage(-3); },
         p + "OnStageChange: </color>-3",
         {"BeforeStageChange(-3)", "OnStageChange(-3)", "AfterStageChange(-3)"}},
        {"ChangeLevelProgressValue",
         [](EventsManager& h) { h.ChangeLevelProgressValue(0, 1, 1.5f); },
         [](LevelController& c) { c.ChangeLevelProgressValue(0, 1, 1.5f); },
         p + "LevelProgressValueChange</color> Min: 0 Max: 1 Val: 1.5",
         {"BeforeLevelProgressValueChange(0,1,1.5)", "OnLevelProgressValueChange(0,1,1.5)",
          "AfterLevelProgressValueChange(0,1,1.5)"}},
        {"ChangeScoreValue",
         [](EventsManager& h) { h.ChangeScoreValue(1250); },
         [](LevelController& c) { c.ChangeScoreValue(1250); },
         p + "ChangeScoreValue: </color>1250",
         {"BeforeScoreValueChange(1250)", "OnScoreValueChange(1250)",
          "AfterScoreValueChange(1250)"}},
    };
}

class LevelEventsTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        gRaised.clear();
        BuildScene();
        hub = levelManager->eventsManager;
        // Building the scene writes lines of its own, and the tests compare the whole log.
        log.Clear();
    }
    EventsManager* hub = nullptr;
};

TEST_F(LevelEventsTest, EachOperationTracesThenRaisesOnlyItsTriple) {
    ListenToAll(*hub);
    for (const RaiseCase& c : Cases()) {
        SCOPED_TRACE(c.op);
        gRaised.clear();
        log.Clear();
        c.raiseOnHub(*hub);
        // Comparing the complete list also fails on an extra line, not just on a missing one.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.trace});
        EXPECT_EQ(gRaised, c.raised);
    }
}

TEST_F(LevelEventsTest, ControllerForwardsToTheHubOfTheRegisteredLevelManager) {
    ListenToAll(*hub);
    // The controller sits on an object of its own with no level manager on it, so it has to reach
    // the hub by way of the motor.
    auto* controller = eng->CreateGameObject("Chunk")->AddComponent<LevelController>();
    for (const RaiseCase& c : Cases()) {
        SCOPED_TRACE(c.op);
        gRaised.clear();
        log.Clear();
        c.forward(*controller);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.trace});
        EXPECT_EQ(gRaised, c.raised);
    }
}

TEST_F(LevelEventsTest, HubIsFoundThroughTheMotor) {
    EXPECT_EQ(EventsManager::Hub(), hub);
    // Destruction takes effect at the end of the frame, so one frame must pass before the hub is
    // gone.
    eng->Destroy(levelManager->gameObject());
    Frames(1);
    EXPECT_EQ(EventsManager::Hub(), nullptr);
    // Forwarding without a hub does nothing.
    auto* controller = eng->CreateGameObject("Chunk")->AddComponent<LevelController>();
    log.Clear();
    controller->CompleteLevel(1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(LevelEventsTest, WithoutSubscribersOnlyTheTraceIsWritten) {
    hub->StartLevel(3);
    EXPECT_EQ(log.lines, std::vector<std::string>{
                             "<color='purple'>LevelManagement.EventsManager OnLevelStart</color>"});
}

TEST_F(LevelEventsTest, ProgressValuesPassThroughUncheckedInTheirDefaultTextForm) {
    ListenToAll(*hub);
    // Picked for their text forms: a negative minimum, a third that needs eight digits as a float,
    // and a value small enough to switch to the exponent form.
    hub->ChangeLevelProgressValue(-0.25f, 1.0f / 3.0f, 1e-5f);
    EXPECT_EQ(log.lines.back(),
              "<color='purple'>LevelManagement.EventsManager LevelProgressValueChange</color> Min: "
              "-0.25 Max: 0.33333334 Val: 1E-05");
    // An assertion that stops the test, because the next line reads index 1, the On event between
    // Before and After.
    ASSERT_EQ(gRaised.size(), 3u);
    EXPECT_EQ(gRaised[1], "OnLevelProgressValueChange(-0.25,0.33333334,1E-05)");
}

std::vector<std::string> gOrder;
// The handlers below are plain functions and reach the hub through this pointer, so it must be set
// before the first raise.
EventsManager* gHub = nullptr;
void LateOn(std::int32_t) {
    gOrder.push_back("late");
}
// Subscribes to a different event than the one being raised: On has not begun yet when this runs.
void AddLateFromBefore(std::int32_t) {
    gOrder.push_back("before");
    gHub->OnLevelComplete.Subscribe(&LateOn);
}
// Subscribes to the very event being raised, and does so again on each raise.
void AddLateFromOn(std::int32_t) {
    gOrder.push_back("on");
    gHub->OnLevelComplete.Subscribe(&LateOn);
}

TEST_F(LevelEventsTest, SubscriberAddedInBeforeRunsInTheSameRaiseButNotOneAddedInOn) {
    gHub = hub;
    gOrder.clear();
    // The raise of Before is over when the raise of On starts, so On already finds LateOn in its
    // list.
    hub->BeforeLevelComplete.Subscribe(&AddLateFromBefore);
    hub->CompleteLevel(1);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"before", "late"}));

    // Both handlers from the first half have to go, or "late" would show up in the next raise for
    // the wrong reason. LateOn was added once, so removing it once is enough.
    hub->BeforeLevelComplete.Unsubscribe(&AddLateFromBefore);
    hub->OnLevelComplete.Unsubscribe(&LateOn);
    gOrder.clear();
    hub->OnLevelComplete.Subscribe(&AddLateFromOn);
    // A raise works with the handlers present when it began, so the LateOn added during it has to
    // wait.
    hub->CompleteLevel(1);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"on"}));
    gOrder.clear();
    // Two LateOn subscriptions exist after this raise, but just the first was there when it began,
    // hence a single "late".
    hub->CompleteLevel(1);
    // The handler added by the first raise runs now; the one added by this raise, next time.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"on", "late"}));
}

}  // namespace
