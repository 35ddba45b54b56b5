/*
 * Checks how an Animator plays a controller parsed from JSON: choosing states, advancing clip
 * time, firing events and posing child transforms. The fixture builds a small character around one
 * shared controller text; a test then sets parameters or triggers, runs frames of 1/60 s or calls
 * Step by hand, and reads back state, time, events and transforms. Changes to the time scale go
 * through static Time calls, and expected warnings are looked up in the fixture's log. Later parts
 * load controllers from files, compare parser errors word for word, and cover running with bone
 * poses switched off.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "support/run_program.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// A character's controller: every key is a trigger taken from any state, as characters use them.
constexpr const char* kCharacter = R"({
  "parameters": [
    {"name": "fWalkingSpeed", "type": "float", "default": 0},
    {"name": "bGrounded", "type": "bool", "default": true},
    {"name": "nCombo", "type": "int"}
  ],
  "clips": [
    {"name": "Idle-1", "duration": 2.0, "loop": true,
     "curves": [{"path": "Body", "property": "localScale",
                 "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 1.2, 1]},
                          {"time": 2, "value": [1, 1, 1]}]}]},
    {"name": "Run-1", "duration": 1.0, "loop": true,
     "events": [{"time": 0.26, "function": "Footstep"}, {"time": 0.76, "function": "Footstep"}],
     "curves": [{"path": "Body/LegL", "property": "localRotation",
                 "keys": [{"time": 0, "value": [40, 0, 0]}, {"time": 0.5, "value": [-40, 0, 0]},
                          {"time": 1, "value": [40, 0, 0]}]},
                {"path": "Body", "property": "localPosition", "interpolation": "smooth",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0.2, 0]},
                          {"time": 1, "value": [0, 0, 0]}]}]},
    {"name": "Attack-Right-1", "duration": 0.5,
     "events": [{"time": 0.5, "function": "AttackComplete"}]},
    {"name": "Die-1", "duration": 1.0,
     "events": [{"time": 0.9, "function": "DieComplete"}],
     "curves": [{"path": "", "property": "localRotation", "interpolation": "step",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [90, 0, 0]}]}]},
    {"name": "Walk", "duration": 1.0, "loop": true},
    {"name": "Fall", "duration": 1.0, "loop": true},
    {"name": "Combo", "duration": 1.0, "loop": true}
  ],
  "states": [
    {"name": "Idle", "clip": "Idle-1"},
    {"name": "Run", "clip": "Run-1"},
    {"name": "Attack", "clip": "Attack-Right-1"},
    {"name": "Die", "clip": "Die-1"},
    {"name": "Walk", "clip": "Walk", "speed": 2},
    {"name": "Fall", "clip": "Fall"},
    {"name": "Combo", "clip": "Combo"}
  ],
  "default": "Idle",
  "transitions": [
    {"from": "any", "to": "Idle", "trigger": "Idle-1"},
    {"from": "any", "to": "Run", "trigger": "Run-1"},
    {"from": "any", "to": "Attack", "trigger": "Attack-Right-1"},
    {"from": "any", "to": "Die", "trigger": "Die-1", "canTransitionToSelf": false},
    {"from": "Attack", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "fWalkingSpeed", "greater": 0.1}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "fWalkingSpeed", "less": 0.1}]},
    {"from": "Idle", "to": "Fall", "conditions": [{"param": "bGrounded", "equals": false}]},
    {"from": "Fall", "to": "Idle", "conditions": [{"param": "bGrounded", "equals": true}]},
    {"from": "Idle", "to": "Combo", "conditions": [{"param": "nCombo", "equals": 3}]},
    {"from": "Combo", "to": "Idle", "conditions": [{"param": "nCombo", "notEqual": 3}]}
  ]
})";

// A failed parse is recorded as a non-fatal failure and the empty pointer is still returned, so a
// caller that dereferences the result needs its own ASSERT first.
std::shared_ptr<const AnimatorController> ParseOrDie(const char* json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "test.json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// Takes events directly, and records the game time of each.
class EventLog : public Component, public AnimationEventReceiver {
    PL_COMPONENT(EventLog, Component, "Test.AnimationEventLog")
public:
    // Kept in arrival order, because the loop test matches entries to authored times by index.
    std::vector<std::pair<std::string, float>> events;
    void OnAnimationEvent(std::string_view function) override {
        // The name is copied into a string because a string_view does not own its characters.
        events.emplace_back(std::string(function), Time::time());
    }
    int Count(const std::string& name) const {
        int n = 0;
        // The comparison adds 0 or 1, so only exact, case-sensitive names count.
        for (const auto& e : events)
            n += e.first == name;
        return n;
    }
};
PL_REGISTER_COMPONENT(EventLog);

// Takes events through named operations, as the game's event handlers do.
class NamedOps : public Component {
    PL_COMPONENT(NamedOps, Component, "Test.AnimationNamedOps")
public:
    int attackComplete = 0;
    int dieComplete = 0;

protected:
    // The names registered here must match the "function" fields in the controller text. Footstep
    // has no operation here; only EventLog counts it.
    void OnCreate() override {
        RegisterInvokable("AttackComplete", [this] { ++attackComplete; });
        RegisterInvokable("DieComplete", [this] { ++dieComplete; });
    }
};
PL_REGISTER_COMPONENT(NamedOps);

// A character with a Body child and a LegL grandchild, so that curve paths such as "Body/LegL"
// resolve from the animator's own object. Both event takers sit on that same object, which lets
// one event be checked through each route.
class AnimatorTest : public testing_support::EngineTest {
protected:
    // The children must exist before SetController, because a curve whose target is missing is
    // reported at that point. The parsed controller is also kept by the test, for comparing
    // pointers and sampling its curves directly.
    AnimatorTest() {
        character = eng->CreateGameObject("Character");
        body = eng->CreateGameObject("Body", character->transform())->transform();
        leg = eng->CreateGameObject("LegL", body)->transform();
        events = character->AddComponent<EventLog>();
        ops = character->AddComponent<NamedOps>();
        animator = character->AddComponent<Animator>();
        controller = ParseOrDie(kCharacter);
        animator->SetController(controller);
    }

    // Plain pointers into objects created through the engine. They are not owned here and must not
    // be followed once the character has been destroyed.
    GameObject* character = nullptr;
    Transform* body = nullptr;
    Transform* leg = nullptr;
    EventLog* events = nullptr;
    NamedOps* ops = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<const AnimatorController> controller;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateWithDefaultParameters) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->GetFloat("fWalkingSpeed"), 0.0f);
    // This default keeps the other tests in Idle: with false, the Idle to Fall condition would
    // hold on the first frame.
    EXPECT_TRUE(animator->GetBool("bGrounded"));
    // This parameter gives no default in the JSON, so it starts at zero.
    EXPECT_EQ(animator->GetInteger("nCombo"), 0);
    EXPECT_TRUE(animator->HasParameter("Run-1"));  // declared by its transition
}

// One trigger to fire and the state expected a single frame later.
struct TriggerStep {
    const char* trigger;
    const char* state;
};

TEST_F(AnimatorTest, TriggersChangeStateAndAreConsumed) {
    // The steps form one sequence, not separate cases: each starts in the state the previous one
    // left. Attack is left for Run by a trigger long before its exit time could send it to Idle.
    const TriggerStep steps[] = {
        {"Run-1", "Run"}, {"Attack-Right-1", "Attack"}, {"Run-1", "Run"}, {"Idle-1", "Idle"},
        {"Die-1", "Die"},
    };
    for (const TriggerStep& s : steps) {
        SCOPED_TRACE(s.trigger);
        animator->SetTrigger(s.trigger);
        // Setting a trigger only stores it. The state changes when the next frame looks at the
        // transitions, and taking the transition clears the trigger.
        EXPECT_TRUE(animator->IsTriggerSet(s.trigger));
        Frames(1);
        EXPECT_EQ(animator->currentStateName(), s.state);
        EXPECT_TRUE(animator->IsInState(s.state));
        EXPECT_FALSE(animator->IsTriggerSet(s.trigger));
    }
}

TEST_F(AnimatorTest, FiringTheCurrentKeyAgainRestartsTheState) {
    animator->SetTrigger("Run-1");
    // The frame that takes the trigger also advances the new state, so 30 frames give 30/60 s of a
    // 1 s clip, a normalized time of 0.5.
    Frames(30);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
    // The state name is Run before and after, so the serial is what shows that the state was
    // entered again.
    const std::uint32_t serial = animator->stateSerial();
    animator->SetTrigger("Run-1");
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_GT(animator->stateSerial(), serial);
    // Restarted at 0 and advanced by one step. Without a restart this would be 31/60.
    EXPECT_NEAR(animator->normalizedTime(), 1.0f / 60.0f, 1e-4f);
}

// Die is the one any-state transition with canTransitionToSelf set to false, so a second Die-1
// must neither restart the clip nor use up the trigger.
TEST_F(AnimatorTest, TransitionThatMayNotReenterLeavesTheStateRunning) {
    animator->SetTrigger("Die-1");
    Frames(30);
    animator->SetTrigger("Die-1");
    Frames(1);
    EXPECT_NEAR(animator->normalizedTime(), 31.0f / 60.0f, 1e-3f);
    EXPECT_TRUE(animator->IsTriggerSet("Die-1"));  // nothing consumed it
    // A trigger that no transition takes stays set across frames, so it has to be cleared by hand.
    animator->ResetTrigger("Die-1");
    EXPECT_FALSE(animator->IsTriggerSet("Die-1"));
}

TEST_F(AnimatorTest, OneTransitionPerFrameInFileOrder) {
    // The triggers are set in the reverse of their file order, so that the result shows which of
    // the two orders decides.
    animator->SetTrigger("Attack-Right-1");
    animator->SetTrigger("Run-1");
    Frames(1);
    // Any-state transitions are tried in file order: Run comes before Attack.
    EXPECT_EQ(animator->currentStateName(), "Run");
    // Attack-Right-1 was not consumed by the first frame, so it is still waiting and takes effect
    // now, from Run.
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Attack");
}

// Exit times are fractions of the clip, not seconds: exitTime 1 on this 0.5 s clip falls due at
// 0.5 s.
TEST_F(AnimatorTest, ExitTimeReturnsAttackToIdle) {
    animator->SetTrigger("Attack-Right-1");
    Frames(30);  // 29 steps of the 0.5 s clip
    EXPECT_EQ(animator->currentStateName(), "Attack");
    // A step looks at transitions before it adds its time. Frame 30 therefore saw 29/60 s, and the
    // end at 30/60 s is first seen by a later frame; two frames leave room for rounding.
    Frames(2);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

// A parameter write and the state expected one frame after it. The setter is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct ConditionCase {
    const char* name;
    void (*set)(Animator&);
    const char* state;
};

TEST_F(AnimatorTest, ParameterConditions) {
    // Order matters, as each case starts from the state and values the one before left. A speed of
    // 0.5 leads to Walk, and 0.05, below the 0.1 limit, leads back to Idle before the bool is
    // tried. Writing 3 to nCombo twice must stay in Combo, and 4 then leaves it.
    const ConditionCase cases[] = {
        {"float above", [](Animator& a) { a.SetFloat("fWalkingSpeed", 0.5f); }, "Walk"},
        {"float below", [](Animator& a) { a.SetFloat("fWalkingSpeed", 0.05f); }, "Idle"},
        {"bool false", [](Animator& a) { a.SetBool("bGrounded", false); }, "Fall"},
        {"bool true", [](Animator& a) { a.SetBool("bGrounded", true); }, "Idle"},
        {"int equals", [](Animator& a) { a.SetInteger("nCombo", 3); }, "Combo"},
        {"int same", [](Animator& a) { a.SetInteger("nCombo", 3); }, "Combo"},
        {"int not equal", [](Animator& a) { a.SetInteger("nCombo", 4); }, "Idle"},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*animator);
        Frames(1);
        EXPECT_EQ(animator->currentStateName(), c.state);
    }
}

// Steps that take no transition are remembered; a write, a new state or the time reaching a
// waiting exit time must each still bring the transition in the step it is due.
TEST_F(AnimatorTest, TransitionsDueAfterQuietStepsAreTakenOnTime) {
    // A has two ways out: to B from 0.5 if bGo is true, and to C from 0.8 with no condition. No
    // states are listed, so each clip becomes a state under its own name.
    auto c = ParseOrDie(R"({
      "parameters": [{"name": "bGo", "type": "bool"}],
      "clips": [{"name": "A", "duration": 1, "loop": true}, {"name": "B", "duration": 1, "loop": true},
                {"name": "C", "duration": 1, "loop": true}],
      "default": "A",
      "transitions": [
        {"from": "A", "to": "B", "exitTime": 0.5, "conditions": [{"param": "bGo", "equals": true}]},
        {"from": "A", "to": "C", "exitTime": 0.8},
        {"from": "B", "to": "A", "conditions": [{"param": "bGo", "equals": false}]}
      ]})");
    Animator* a = eng->CreateGameObject("stepped")->AddComponent<Animator>();
    a->SetEnabled(false);  // stepped by hand only
    a->SetController(c);
    // A step of 0.125 is exact in binary, so sums such as 0.75 and 0.875 carry no rounding error
    // and the step on which a transition falls due is certain.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i)
            a->Step(0.125f);
    };

    step(6);  // 0.75: past the first exit time, whose condition fails
    EXPECT_EQ(a->currentStateName(), "A");
    a->SetBool("bGo", false);  // the same value again changes nothing
    step(1);                   // looked at 0.75: the second exit time is still ahead
    EXPECT_EQ(a->currentStateName(), "A");
    step(1);  // looked at 0.875
    EXPECT_EQ(a->currentStateName(), "C");

    a->Play("A");
    step(5);  // 0.625, waiting for 0.8
    // The next step looks at 0.625, past the 0.5 exit but short of 0.8. Only this write can bring
    // B, so the animator must look again although no new exit time was reached.
    a->SetBool("bGo", true);
    step(1);
    EXPECT_EQ(a->currentStateName(), "B");

    step(8);  // in B with bGo set: nothing can leave on time alone
    EXPECT_EQ(a->currentStateName(), "B");
    // At 0.9 both exits of A are due. bGo is still true and the transition to B comes first in the
    // file, so the next step must give B and not C.
    ASSERT_TRUE(a->Play("A", 0.9f));
    step(1);  // a new state is looked at afresh
    EXPECT_EQ(a->currentStateName(), "B");
}

TEST_F(AnimatorTest, WrongParameterNamesAndTypesWarnAndChangeNothing) {
    animator->SetFloat("nope", 1.0f);
    EXPECT_TRUE(log.Contains("Animator on 'Character': SetFloat: no parameter 'nope'"));
    animator->SetFloat("Run-1", 1.0f);
    EXPECT_TRUE(log.Contains("parameter 'Run-1' is a trigger, not a float"));
    animator->SetTrigger("fWalkingSpeed");
    EXPECT_EQ(animator->GetFloat("fWalkingSpeed"), 0.0f);
    // Run one frame to show that the refused writes left nothing behind: a trigger set by mistake
    // would lead to Run, and a raised speed to Walk.
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, LoopingClipEventsFireOncePerLoopAtTheirTime) {
    // Taken before the trigger is set, so that the frame which enters Run counts as the first step
    // of clip time.
    const float entered = Time::time();
    animator->SetTrigger("Run-1");
    Frames(1);  // enters Run and runs its first step
    // With the entering frame this makes 191 frames, about 3.18 s. That passes six footsteps, the
    // last at 2.76 s, and stops before the seventh at 3.26 s.
    Frames(60 * 3 + 10);
    ASSERT_EQ(events->Count("Footstep"), 6);
    const float authored[] = {0.26f, 0.76f, 1.26f, 1.76f, 2.26f, 2.76f};
    for (int i = 0; i < 6; ++i) {
        // The index is valid because the count above is an ASSERT, and entry i is footstep i
        // because neither Idle nor Run has other events.
        const float at = events->events[static_cast<std::size_t>(i)].second - entered;
        EXPECT_GE(at, authored[i]) << i;
        // An event fires in the step that passes its time, so it may be late by up to one frame
        // but never early. 0.26 s, for example, is passed by frame 16, at about 0.267 s.
        EXPECT_LT(at, authored[i] + 1.0f / 60.0f + 1e-4f) << i;
    }
}

TEST_F(AnimatorTest, EventsReachNamedOperationsOnceForAOneShotClip) {
    animator->SetTrigger("Attack-Right-1");
    // 45 frames are 0.75 s. AttackComplete sits at the very end of its 0.5 s clip, so it must fire
    // before the exit to Idle, and not again afterwards.
    Frames(45);  // the attack ends, Idle follows
    EXPECT_EQ(events->Count("AttackComplete"), 1);
    EXPECT_EQ(ops->attackComplete, 1);
    animator->SetTrigger("Die-1");
    // Two seconds of a 1 s clip that does not loop: the event at 0.9 s must not repeat while the
    // last pose is held.
    Frames(120);  // the clip holds its last pose
    EXPECT_EQ(ops->dieComplete, 1);
    EXPECT_EQ(events->Count("DieComplete"), 1);
}

TEST_F(AnimatorTest, LongStepsFireEveryLoopTheyPass) {
    animator->SetTrigger("Run-1");
    Frames(1);
    // Clip time goes from 1/60 s to about 2.52 s in one call, passing 0.26, 0.76, 1.26, 1.76 and
    // 2.26; the next footstep would be at 2.76.
    animator->Step(2.5f);  // 0 .. 2.5 s of the clip: five footsteps
    EXPECT_EQ(events->Count("Footstep"), 5);
}

TEST_F(AnimatorTest, SpeedScalesClipTime) {
    animator->speed = 0.5f;
    animator->SetFloat("fWalkingSpeed", 1.0f);
    Frames(1);
    ASSERT_EQ(animator->currentStateName(), "Walk");
    // The two speeds multiply, 2 * 0.5 = 1, so 30 frames in all advance the 1 s clip by 0.5 s.
    Frames(29);  // state speed 2, animator 0.5
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_NEAR(animator->stateTime(), 0.5, 1e-3);
}

TEST_F(AnimatorTest, GameTimeStopsWithTheTimeScaleUnscaledDoesNot) {
    animator->SetTrigger("Run-1");
    Frames(1);
    const float started = animator->normalizedTime();
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(animator->normalizedTime(), started);
    // The time scale is still 0 here, so the half second gained in the next 30 frames can only
    // come from unscaled time.
    animator->unscaledTime = true;
    Frames(30);
    EXPECT_NEAR(animator->normalizedTime(), started + 0.5f, 1e-3f);
    // The scale is set through a static call and is not part of the animator, so it is put back
    // before the test ends.
    Time::SetTimeScale(1.0f);
}

// Measures the angle between whole rotations instead of comparing Euler values, so a turn about
// another axis also shows up as a difference.
float AngleTo(const Transform* t, float xDegrees) {
    return math::Angle(t->localRotation(), math::Euler(xDegrees, 0, 0));
}

TEST_F(AnimatorTest, ProceduralPoseDrivesNamedChildren) {
    animator->SetTrigger("Run-1");
    Frames(1 + 14);  // 0.25 s into the clip: half way between the first two keys
    EXPECT_LT(AngleTo(leg, 0.0f), 0.05f);
    EXPECT_NEAR(body->localPosition().y, 0.1f, 1e-4f);  // smooth: symmetric at the middle
    Frames(15);
    EXPECT_LT(AngleTo(leg, -40.0f), 0.05f);
    EXPECT_NEAR(body->localPosition().y, 0.2f, 1e-4f);
    Frames(6);  // 0.6 s: smooth interpolation is still near the key
    // What linear interpolation would give at 0.6 s: a fifth of the way from 0.2 back to 0, which
    // is 0.16. The smooth curve has to be clearly above that.
    const float linear = 0.2f - 0.2f * 0.2f;
    EXPECT_GT(body->localPosition().y, linear + 0.01f);
    Frames(24);  // a full loop: back at the first key
    EXPECT_LT(AngleTo(leg, 40.0f), 0.05f);

    animator->SetTrigger("Die-1");  // step keys on the animator's own transform
    // 21 frames are 0.35 s, before the key at 0.5 s, so a step curve must still hold 0 degrees.
    // Twenty more reach about 0.68 s and show 90 with nothing in between.
    Frames(1 + 20);
    EXPECT_LT(AngleTo(character->transform(), 0.0f), 0.05f);
    Frames(20);
    EXPECT_LT(AngleTo(character->transform(), 90.0f), 0.05f);
}

TEST_F(AnimatorTest, MissingCurveTargetWarnsOnceAndIsSkipped) {
    GameObject* bare = eng->CreateGameObject("Bare");
    Animator* a = bare->AddComponent<Animator>();
    a->SetController(controller);
    EXPECT_TRUE(log.Contains("Animator on 'Bare': clip 'Run-1' animates 'Body/LegL'"));
    // The warning belongs to setting the controller. Emptying the log lets the last check prove
    // that playing the clip does not repeat it.
    log.Clear();
    a->SetTrigger("Run-1");
    Frames(5);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_FALSE(log.Contains("animates"));
}

TEST_F(AnimatorTest, DisabledAnimatorHolds) {
    animator->SetTrigger("Run-1");
    Frames(1);
    const float started = animator->normalizedTime();
    animator->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(animator->normalizedTime(), started);
    // The 30 disabled frames are not made up afterwards: time goes on from where it stopped.
    animator->SetEnabled(true);
    Frames(30);
    EXPECT_NEAR(animator->normalizedTime(), started + 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
    // The second argument is a normalized start time, and the jump takes effect at once, with no
    // frame in between.
    EXPECT_TRUE(animator->Play("Run", 0.5f));
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
    // An unknown state returns false, logs a warning and leaves the current state playing.
    EXPECT_FALSE(animator->Play("Swim"));
    EXPECT_TRUE(log.Contains("Play: no state 'Swim'"));
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, CopiesShareTheControllerAndPoseTheirOwnChildren) {
    GameObject* copy = eng->Instantiate(*character);
    Animator* a = copy->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Equal addresses show that the copy uses the same parsed controller and not a second one.
    EXPECT_EQ(a->controller(), controller.get());
    Transform* copyLeg = copy->transform()->Find("Body/LegL");
    a->SetTrigger("Run-1");
    Frames(15);
    EXPECT_LT(AngleTo(copyLeg, 0.0f), 0.05f);
    // The original stays in Idle, whose only curve scales Body. Any rotation on its leg would mean
    // that the copy had posed the wrong children.
    EXPECT_LT(math::Angle(leg->localRotation(), math::Identity()), 1e-3f);  // never posed
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, DestroyedAnimatorIsDroppedFromTheSystem) {
    EXPECT_EQ(AnimationSystem::Of(*eng).animatorCount(), 1u);
    eng->Destroy(character);
    // The count is read only after frames have run, so the test does not require Destroy to take
    // effect at once.
    Frames(2);
    EXPECT_EQ(AnimationSystem::Of(*eng).animatorCount(), 0u);
}

// --- loading by path ------------------------------------------------------------------------

class AnimatorFileTest : public testing_support::EngineTest {
protected:
    // The files go first, because std::remove cannot delete a folder that still has something in
    // it.
    void TearDown() override {
        for (const std::string& p : files)
            std::remove(p.c_str());
        std::remove(dir.c_str());
    }
    // Its own folder: suites run in parallel processes.
    std::string dir = testing_support::MakeTempDir("paintline-animator");
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before an animator opens the file.
        std::ofstream(path) << text;
        files.push_back(path);
        return path;
    }
    // The object is built outside the scene so that controllerPath is set before it joins. Callers
    // check the controller right after this returns, with no frame run. Moving the object into the
    // scene hands over ownership but does not move the component, so the pointer stays good.
    Animator* Make(const std::string& path) {
        auto go = std::make_unique<GameObject>("Loaded");
        Animator* a = go->AddComponent<Animator>();
        a->controllerPath = path;
        eng->AddToScene(std::move(go));
        return a;
    }
    std::vector<std::string> files;
};

TEST_F(AnimatorFileTest, ControllerPathLoadsOnceAndIsShared) {
    const std::string path = Write("anim_ok.json", kCharacter);
    Animator* a = Make(path);
    Animator* b = Make(path);
    // Without this ASSERT two animators that both failed to load would compare equal below.
    ASSERT_TRUE(a->hasController());
    EXPECT_EQ(a->controller(), b->controller());
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorFileTest, BadFileIsRefusedWithItsPathAndTheAnimatorStaysInert) {
    const std::string path = Write("anim_bad.json", R"({"clips": [{"name": "A"}]})");
    Animator* a = Make(path);
    EXPECT_FALSE(a->hasController());
    EXPECT_TRUE(
        log.Contains("Animator controller refused: " + path + ": clips[0].duration: missing"));
    // Triggers and frames on an animator without a controller must be harmless and leave it
    // without a state.
    a->SetTrigger("Run-1");
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "");
    Animator* missing = Make(dir + "/no_such_controller.json");
    EXPECT_FALSE(missing->hasController());
    EXPECT_TRUE(log.Contains("no_such_controller.json: cannot open the file"));
}

// --- JSON errors ----------------------------------------------------------------------------

struct ErrorCase {
    const char* name;
    const char* json;
    const char* message;  // the whole error after "bad.json: "
    // GoogleTest finds this through the argument's type and prints the case name in place of the
    // struct's raw bytes.
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ControllerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ControllerErrors, NameWhereAndWhat) {
    std::string error;
    EXPECT_FALSE(AnimatorController::Parse(GetParam().json, "bad.json", error));
    // The whole text is compared, so any change of wording or field order in a parser message has
    // to be made in the table below too.
    EXPECT_EQ(error, std::string("bad.json: ") + GetParam().message);
}

// A macro and not a constant, because the cases join it to the raw strings on either side, which
// works only between literals.
#define CLIP R"({"name": "A", "duration": 1})"

// Indexes in the expected messages count from zero and point at the offending entry: DuplicateClip
// lists A twice and the error names clips[1]. Cases without a "states" list rely on clip A also
// being a state. The closing lambda turns the case name into the test name, so names must be
// unique and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Animator, ControllerErrors,
    ::testing::Values(
        ErrorCase{"NotAnObject", "[1, 2]", "expected an object at the top level, got array"},
        ErrorCase{"NoClips", "{}", "clips: missing (a controller needs at least one clip)"},
        ErrorCase{"EmptyClips", R"({"clips": []})", "clips: must list at least one clip"},
        ErrorCase{"UnknownTopField", R"({"clips": [)" CLIP R"(], "speed": 1})",
                  "speed: unknown field (expected one of: parameters, clips, states, default, "
                  "transitions)"},
        ErrorCase{"UnknownClipField", R"({"clips": [{"name": "A", "duration": 1, "lop": true}]})",
                  "clips[0].lop: unknown field (expected one of: name, duration, loop, events, "
                  "curves)"},
        ErrorCase{"DurationType", R"({"clips": [{"name": "A", "duration": "1"}]})",
                  "clips[0].duration: expected a number, got string"},
        ErrorCase{"DurationZero", R"({"clips": [{"name": "A", "duration": 0}]})",
                  "clips[0].duration: must be above 0"},
        ErrorCase{"DuplicateClip", R"({"clips": [)" CLIP "," CLIP "]}",
                  "clips[1].name: duplicate clip \"A\""},
        ErrorCase{"EventLate",
                  R"({"clips": [{"name": "A", "duration": 1,
                      "events": [{"time": 1.5, "function": "F"}]}]})",
                  "clips[0].events[0].time: must lie within the clip's duration of 1 s"},
        ErrorCase{"EventNoFunction",
                  R"({"clips": [{"name": "A", "duration": 1, "events": [{"time": 0.5}]}]})",
                  "clips[0].events[0].function: missing"},
        ErrorCase{"KeysOutOfOrder",
                  R"({"clips": [{"name": "A", "duration": 1, "curves": [{"property":
                      "localScale", "keys": [{"time": 0.5, "value": [1, 1, 1]},
                      {"time": 0.2, "value": [1, 1, 1]}]}]}]})",
                  "clips[0].curves[0].keys[1].time: key times must increase"},
        ErrorCase{"KeyValueShape",
                  R"({"clips": [{"name": "A", "duration": 1, "curves": [{"property":
                      "localScale", "keys": [{"time": 0, "value": [1, 1]}]}]}]})",
                  "clips[0].curves[0].keys[0].value: expected an array of three numbers"},
        ErrorCase{"UnknownProperty",
                  R"({"clips": [{"name": "A", "duration": 1, "curves": [{"property":
                      "colour", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}]})",
                  "clips[0].curves[0].property: unknown property \"colour\" (expected "
                  "localPosition, localRotation or localScale)"},
        ErrorCase{"UnknownParameterType",
                  R"({"parameters": [{"name": "p", "type": "double"}], "clips": [)" CLIP "]}",
                  "parameters[0].type: unknown type \"double\" (expected float, int, bool or "
                  "trigger)"},
        ErrorCase{"StateClip", R"({"clips": [)" CLIP R"(], "states": [{"name": "S", "clip":
                  "B"}]})",
                  "states[0].clip: no clip named \"B\""},
        ErrorCase{"DefaultState", R"({"clips": [)" CLIP R"(], "default": "B"})",
                  "default: no state named \"B\""},
        ErrorCase{"TransitionTarget",
                  R"({"clips": [)" CLIP R"(], "transitions": [{"from": "any", "to": "B",
                  "trigger": "t"}]})",
                  "transitions[0].to: no state named \"B\""},
        ErrorCase{"ConditionParameter",
                  R"({"clips": [)" CLIP R"(], "transitions": [{"from": "A", "to": "A",
                  "conditions": [{"param": "speed", "greater": 1}]}]})",
                  "transitions[0].conditions[0].param: no parameter named \"speed\""},
        ErrorCase{"FloatEquals",
                  R"({"parameters": [{"name": "f", "type": "float"}], "clips": [)" CLIP
                  R"(], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "f",
                  "equals": 1}]}]})",
                  "transitions[0].conditions[0]: a float condition needs \"greater\" or "
                  "\"less\""},
        ErrorCase{"TriggerOnFloat",
                  R"({"parameters": [{"name": "f", "type": "float"}], "clips": [)" CLIP
                  R"(], "transitions": [{"from": "any", "to": "A", "trigger": "f"}]})",
                  "transitions[0].trigger: parameter \"f\" is not a trigger"},
        ErrorCase{"AnyWithoutCondition",
                  R"({"clips": [)" CLIP R"(], "transitions": [{"from": "any", "to": "A",
                  "exitTime": 1}]})",
                  "transitions[0]: a transition from any state needs a trigger or conditions"},
        ErrorCase{"TransitionNeverTaken",
                  R"({"clips": [)" CLIP R"(], "transitions": [{"from": "A", "to": "A"}]})",
                  "transitions[0]: a transition needs a trigger, conditions or an exitTime"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerParse, MalformedJsonNamesTheLineAndColumn) {
    std::string error;
    EXPECT_FALSE(AnimatorController::Parse("{\n  \"clips\": [,]\n}", "bad.json", error));
    // rfind with position 0 can match only at the start, which makes this a prefix check. The
    // stray comma is on the second line of the text; the column and the rest of the message are
    // left open.
    EXPECT_EQ(error.rfind("bad.json: malformed JSON: parse error at line 2, column", 0), 0u)
        << error;
}

TEST(ControllerParse, StatesDefaultToOnePerClip) {
    auto c = ParseOrDie(R"({"clips": [{"name": "A", "duration": 1}, {"name": "B", "duration": 2,
                           "loop": true}], "default": "B"})");
    ASSERT_TRUE(c);
    // With no "states" list the states follow the clips in order and take their names, so the
    // default "B" is index 1.
    ASSERT_EQ(c->states().size(), 2u);
    EXPECT_EQ(c->states()[1].name, "B");
    EXPECT_EQ(c->defaultState(), 1);
    EXPECT_TRUE(c->clips()[1].loop);
}

}  // namespace

namespace {

// A run that draws nothing skips bone poses, keeping clip time and events; poses come back as
// soon as they are wanted, at the clip's time then.
TEST_F(AnimatorTest, WithoutPosesClipTimeAndEventsRunOnAndBonesStay) {
    AnimationSystem::Of(*eng).SetPosesWanted(false);
    const Quaternion leg0 = leg->localRotation();
    const Vector3 body0 = body->localPosition();
    animator->SetTrigger("Run-1");
    // One second of Run passes the footsteps at 0.26 and 0.76, while its curves would have moved
    // both the leg and the body.
    Frames(60);
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_EQ(events->Count("Footstep"), 2);
    EXPECT_EQ(leg->localRotation(), leg0);
    EXPECT_EQ(body->localPosition(), body0);

    AnimationSystem::Of(*eng).SetPosesWanted(true);
    // 75 frames since Run began are 1.25 s, which the loop folds to 0.25 s. Had the clip time
    // stood still without poses, the pose would not match this time.
    Frames(15);
    // Index 1 is Run-1, and below curves[0] turns the leg and curves[1] moves the body. Reordering
    // the controller text breaks these lookups.
    const AnimationClip& run = controller->clips()[1];
    const float t = ClipTime(run, animator->stateTime());
    EXPECT_NEAR(t, 0.25f, 1e-3f);
    // Exact equality holds only if the animator writes the very value SampleCurve gives for this
    // clip time.
    EXPECT_EQ(body->localPosition(), SampleCurve(run.curves[1], t).value);
    EXPECT_EQ(leg->localRotation(), SampleCurve(run.curves[0], t).rotation);
}

// A collider on a bone moves with it, so physics needs the pose even when nothing draws.
TEST_F(AnimatorTest, APoseThatMovesAColliderIsWrittenAnyway) {
    EXPECT_FALSE(animator->posesMoveColliders());
    leg->gameObject()->AddComponent<BoxCollider>();
    // The collider was added after the controller had been set in the fixture, so the animator is
    // bound again before it is expected to know about it.
    animator->Rebind();
    EXPECT_TRUE(animator->posesMoveColliders());
    AnimationSystem::Of(*eng).SetPosesWanted(false);
    animator->SetTrigger("Run-1");
    Frames(15);
    const AnimationClip& run = controller->clips()[1];
    const float t = ClipTime(run, animator->stateTime());
    EXPECT_EQ(leg->localRotation(), SampleCurve(run.curves[0], t).rotation);
}

}  // namespace
