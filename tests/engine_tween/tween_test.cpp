/*
 * Exercises the tween functions by starting tweens on a scene object, stepping the engine in 1/60
 * s frames and comparing the values reached with worked results. Table-driven suites cover the
 * kinds of tween, completion with and without callbacks, and jump arcs; the single tests cover
 * delays, callbacks that start or end other tweens, punches, shakes, look-at, target lifetime and
 * the growth of the pool. Handles and per-target counts show which tweens are alive, while the
 * transform and the holder's fields show what was written. The last tests evaluate the ease curves
 * directly, without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Target for the colour, float and vector tweens. The fields are public because tests pass their
// addresses to the tween functions.
class Holder : public Component {
    PL_COMPONENT(Holder, Component, "Test.TweenHolder")
public:
    Color color{1, 1, 1, 1};
    float value = 0.0f;
    Vector3 vec{0.0f};
};
PL_REGISTER_COMPONENT(Holder);

// Default tolerance per component, absolute and not relative. Midway checks pass a looser one,
// since they depend on a sum of frame times.
constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// Also serves the colour checks, with alpha compared as w.
void ExpectNear(const Vector4& a, const Vector4& b, float eps = kEps) {
    ExpectNear(Vector3(a), Vector3(b), eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

// The base fixture is constructed first, so the engine already exists when the constructor body
// creates the target. Run rounds to whole frames: 0.45 s is 27 frames and 0.35 s is 21. Durations
// in the tests are picked to end on a frame, so a tween's last step can be predicted.
class TweenTest : public testing_support::EngineTest {
protected:
    TweenTest() {
        go = eng->CreateGameObject("target");
        tr = go->transform();
        holder = go->AddComponent<Holder>();
    }
    // Steps whole 1/60 s frames covering `seconds`.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // Borrowed pointers into the engine's scene; they are no longer usable once a test resets the
    // engine.
    GameObject* go = nullptr;
    Transform* tr = nullptr;
    Holder* holder = nullptr;
};

// --- endpoints and timings of every kind ---------------------------------------------------

struct KindCase {
    std::string name;
    // Puts the target in its starting state and must run before `start`, as several cases begin
    // away from the default transform.
    std::function<void(Transform*)> prepare;
    std::function<TweenHandle(Transform*, Holder*)> start;
    // Widens whatever the case animates to four components, so one comparison serves vectors,
    // colours and single floats; unused components are 0 on both sides.
    std::function<Vector4(Transform*, Holder*)> read;
    // Expected straight after the tween is created, before any frame has run.
    Vector4 atStart;
    Vector4 atMid;  // with linear easing
    Vector4 atEnd;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// The default w of 0 matches the readers that widen a Vector3; colour cases pass alpha themselves.
Vector4 V(float x, float y, float z, float w = 0.0f) {
    return Vector4(x, y, z, w);
}

// Every tween here lasts 1 s, so the shared test can look at frames 30 and 60. Rotation is read as
// the forward vector, which avoids comparing Euler angles that may describe one rotation in
// several ways: halfway from 90 to 0 degrees it is (sin 45, 0, cos 45). The jump is read at its
// peak, so x 1 and height 1 coincide at the midpoint.
std::vector<KindCase> KindCases() {
    auto none = [](Transform*) {};
    return {
        {"Scale", none, [](Transform* t, Holder*) { return tween::Scale(t, Vector3(3, 2, 1), 1); },
         [](Transform* t, Holder*) { return Vector4(t->localScale(), 0); }, V(1, 1, 1),
         V(2, 1.5f, 1), V(3, 2, 1)},
        {"UniformScale", none, [](Transform* t, Holder*) { return tween::Scale(t, 0.0f, 1); },
         [](Transform* t, Holder*) { return Vector4(t->localScale(), 0); }, V(1, 1, 1),
         V(0.5f, 0.5f, 0.5f), V(0, 0, 0)},
        {"Move", none, [](Transform* t, Holder*) { return tween::Move(t, Vector3(4, 0, -2), 1); },
         [](Transform* t, Holder*) { return Vector4(t->position(), 0); }, V(0, 0, 0), V(2, 0, -1),
         V(4, 0, -2)},
        {"LocalMove", [](Transform* t) { t->SetLocalPosition(Vector3(1, 1, 1)); },
         [](Transform* t, Holder*) { return tween::LocalMove(t, Vector3(3, 1, 1), 1); },
         [](Transform* t, Holder*) { return Vector4(t->localPosition(), 0); }, V(1, 1, 1),
         V(2, 1, 1), V(3, 1, 1)},
        {"LocalRotate", [](Transform* t) { t->SetLocalEulerAngles(Vector3(0, 90, 0)); },
         [](Transform* t, Holder*) { return tween::LocalRotate(t, Vector3(0, 0, 0), 1); },
         [](Transform* t, Holder*) { return Vector4(t->forward(), 0); }, V(1, 0, 0),
         V(std::sin(math::kPi / 4), 0, std::cos(math::kPi / 4)), V(0, 0, 1)},
        {"JumpEndpoints", none,
         [](Transform* t, Holder*) { return tween::Jump(t, Vector3(2, 0, 0), 1.0f, 1, 1); },
         [](Transform* t, Holder*) { return Vector4(t->position(), 0); }, V(0, 0, 0), V(1, 1, 0),
         V(2, 0, 0)},
        {"ColorField", none,
         [](Transform*, Holder* h) { return tween::ColorTo(h, &h->color, Color(0, 0, 0, 1), 1); },
         [](Transform*, Holder* h) { return h->color; }, V(1, 1, 1, 1), V(0.5f, 0.5f, 0.5f, 1),
         V(0, 0, 0, 1)},
        {"ColorGetterSetter", none,
         [](Transform*, Holder* h) {
             // The getter and setter form must animate alpha too: from 1 to 0 it passes 0.5
             // halfway.
             return tween::ColorTo(
                 h, [h] { return h->color; }, [h](const Color& c) { h->color = c; },
                 Color(1, 0, 0, 0), 1);
         },
         [](Transform*, Holder* h) { return h->color; }, V(1, 1, 1, 1), V(1, 0.5f, 0.5f, 0.5f),
         V(1, 0, 0, 0)},
        {"FloatField", none,
         [](Transform*, Holder* h) { return tween::FloatTo(h, &h->value, 10.0f, 1); },
         [](Transform*, Holder* h) { return V(h->value, 0, 0); }, V(0, 0, 0), V(5, 0, 0),
         V(10, 0, 0)},
        {"FloatGetterSetter", none,
         [](Transform*, Holder* h) {
             // Runs to a negative end value, so the midpoint is -2.
             return tween::FloatTo(
                 h, [h] { return h->value; }, [h](float v) { h->value = v; }, -4.0f, 1);
         },
         [](Transform*, Holder* h) { return V(h->value, 0, 0); }, V(0, 0, 0), V(-2, 0, 0),
         V(-4, 0, 0)},
        {"VectorField", none,
         [](Transform*, Holder* h) { return tween::VectorTo(h, &h->vec, Vector3(2, 4, 6), 1); },
         [](Transform*, Holder* h) { return Vector4(h->vec, 0); }, V(0, 0, 0), V(1, 2, 3),
         V(2, 4, 6)},
    };
}

class TweenKinds : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

// Follows one tween through its life: untouched on creation, half done after 30 frames, ended
// after 60, silent afterwards.
TEST_P(TweenKinds, StartMidAndEnd) {
    const KindCase& c = GetParam();
    c.prepare(tr);
    TweenHandle h = c.start(tr, holder);
    // Set before the first frame, so the whole run is linear. With the default ease the middle
    // would be at 0.75 of the way and not 0.5.
    h.SetEase(Ease::Linear);
    ASSERT_TRUE(h.IsActive());
    ExpectNear(c.read(tr, holder), c.atStart);
    Run(0.5f);
    ExpectNear(c.read(tr, holder), c.atMid, 1e-3f);
    EXPECT_TRUE(h.IsActive());
    Run(0.5f);
    ExpectNear(c.read(tr, holder), c.atEnd);
    // Must already be over on frame 60: rounding in the sum of sixty frame times may not cost it
    // an extra frame.
    EXPECT_FALSE(h.IsActive());
    Run(0.5f);  // a finished tween writes nothing more
    ExpectNear(c.read(tr, holder), c.atEnd);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenKinds, ::testing::ValuesIn(KindCases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    tween::Move(tr, Vector3(1, 0, 0), 1.0f);
    Run(0.5f);
    // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(tr->position().x, 0.75f, 1e-3f);
}

TEST_F(TweenTest, InOutBackOvershootsBothWays) {
    // Both begin at the start value, so `lowest` drops below 0 only if the curve dips under the
    // start.
    float lowest = 0.0f, highest = 0.0f;
    tween::Move(tr, Vector3(1, 0, 0), 1.0f).SetEase(Ease::InOutBack);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, tr->position().x);
        highest = std::max(highest, tr->position().x);
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
    // The overshoot must be gone at the end, with the target landing on 1 itself.
    EXPECT_FLOAT_EQ(tr->position().x, 1.0f);
}

TEST_F(TweenTest, DelayHoldsAndValuesAreTakenWhenItEnds) {
    tween::Move(tr, Vector3(10, 0, 0), 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_EQ(tr->position().x, 0.0f);
    tr->SetPosition(Vector3(6, 0, 0));  // moved while the tween waits: it starts from here
    // 15 of the 30 delay frames have passed. The next 15 finish the delay and 30 more play half
    // the tween: from 6 towards 10 that is 8. A start value taken at creation would give 5.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(tr->position().x, 8.0f, 1e-3f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr->position().x, 10.0f);
}

// Without a duration there is no progress to divide out, so a single frame has to write the end
// value and run the callback.
TEST_F(TweenTest, ZeroDurationLandsOnTheFirstStep) {
    int done = 0;
    tween::Scale(tr, 2.0f, 0.0f).OnComplete([&] { ++done; });
    Frames(1);
    ExpectNear(tr->localScale(), Vector3(2.0f));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CompletionCallbackRunsOnceAtTheEnd) {
    int done = 0;
    tween::Scale(tr, 2.0f, 0.5f).OnComplete([&] { ++done; });
    // The tween takes 30 frames. This stops at 27, the next run passes the end at 33, and the last
    // shows that the callback is not repeated.
    Run(0.45f);
    EXPECT_EQ(done, 0);
    Run(0.1f);
    EXPECT_EQ(done, 1);
    Run(1.0f);
    EXPECT_EQ(done, 1);
}

// A callback chaining the next tween: a colour flash out and back.
TEST_F(TweenTest, CallbackCanStartTheNextTween) {
    // Callbacks capture this copy of the pointer by value, so they do not depend on the locals of
    // the call that started the tween.
    Holder* h = holder;
    tween::ColorTo(h, &h->color, Color(1, 0, 0, 1), 0.1f).OnComplete([h] {
        tween::ColorTo(h, &h->color, Color(1, 1, 1, 1), 0.1f);
    });
    Run(0.1f);
    // After 6 frames the first tween has ended and its callback has started the second, which must
    // not have moved the colour away from red yet.
    ExpectNear(h->color, Color(1, 0, 0, 1));
    // Three of the second tween's six frames: green is on its way up from 0.
    Run(0.05f);
    EXPECT_GT(h->color.g, 0.1f);
    Run(0.1f);
    ExpectNear(h->color, Color(1, 1, 1, 1));
    EXPECT_EQ(tween::CountOf(h), 0);
}

struct CompleteCase {
    const char* name;
    bool withCallbacks;
    // Callbacks expected from the two tweens on the target: both or none.
    int expectedCalls;
    friend void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.name; }
};

class TweenComplete : public TweenTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(TweenComplete, EveryTweenOfTheTargetEndsAtItsEndValue) {
    int calls = 0;
    // A bystander: its tween must survive the completion of the first target and finish by itself.
    GameObject* other = eng->CreateGameObject("other");
    tween::Scale(tr, 3.0f, 1.0f).OnComplete([&] { ++calls; });
    tween::LocalMove(tr, Vector3(0, 5, 0), 1.0f).SetDelay(2.0f).OnComplete([&] { ++calls; });
    tween::Move(other->transform(), Vector3(1, 0, 0), 1.0f);
    Run(0.25f);
    // Returns how many tweens were ended. The one waiting in its 2 s delay counts as well.
    EXPECT_EQ(tween::Complete(tr, GetParam().withCallbacks), 2);
    ExpectNear(tr->localScale(), Vector3(3.0f));
    ExpectNear(tr->localPosition(), Vector3(0, 5, 0));  // completed while still in its delay
    EXPECT_EQ(calls, GetParam().expectedCalls);
    EXPECT_EQ(tween::CountOf(tr), 0);
    EXPECT_EQ(tween::CountOf(other->transform()), 1);
    // Long enough for the bystander to finish, and for a completed tween to show itself if it were
    // still stepping or calling back.
    Run(1.0f);
    EXPECT_EQ(calls, GetParam().expectedCalls);
    ExpectNear(other->transform()->position(), Vector3(1, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenComplete,
                         ::testing::Values(CompleteCase{"WithCallbacks", true, 2},
                                           CompleteCase{"WithoutCallbacks", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, GameObjectStandsForItsTransform) {
    tween::Scale(tr, 2.0f, 1.0f);
    tween::FloatTo(holder, &holder->value, 1.0f, 1.0f);  // the holder's, not the object's
    // Asking by game object finds the tween whose target is its transform, but not the one whose
    // target is another component on the same object.
    EXPECT_EQ(tween::CountOf(go), 1);
    EXPECT_EQ(tween::Complete(go, false), 1);
    ExpectNear(tr->localScale(), Vector3(2.0f));
    EXPECT_EQ(tween::CountOf(holder), 1);
}

// A callback run by Complete that completes the rest of the same target.
TEST_F(TweenTest, CompleteFromACallbackRunsEveryCallbackOnce) {
    int first = 0, second = 0, chained = 0;
    Transform* t = tr;
    // Completing this tween re-enters Complete for the same target while the outer call is still
    // at work, so the outer call has to cope with tweens that vanish and appear underneath it.
    tween::Scale(tr, 2.0f, 1.0f).OnComplete([&first, t] {
        ++first;
        tween::Complete(t, true);
    });
    tween::Move(tr, Vector3(1, 0, 0), 1.0f).OnComplete([&second] { ++second; });
    tween::Scale(tr, 4.0f, 0.5f).SetDelay(0.5f).OnComplete([&chained, t] {
        ++chained;
        tween::LocalMove(t, Vector3(0, 3, 0), 0.25f);  // started while completing: kept
    });
    Run(0.1f);
    EXPECT_EQ(tween::Complete(tr, true), 1);  // the callback's own call ended the other two
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(chained, 1);
    // Only the local move started by the last callback is left; neither the inner nor the outer
    // call may sweep it up.
    EXPECT_EQ(tween::CountOf(tr), 1);
    Run(0.25f);
    // The completed Move left x at 1, so this also shows the chained tween carrying on from there
    // to x 0.
    ExpectNear(tr->localPosition(), Vector3(0, 3, 0));
}

// Tweens started from a callback while the pool is full grow it mid-step.
TEST_F(TweenTest, CallbackMayGrowThePoolWhileTweensStep) {
    std::vector<Transform*> targets;
    // Derived from the present capacity, so one tween per target overfills the pool whatever its
    // size is.
    const std::size_t extra = TweenSystem::Of(*eng).capacity() + 8;
    for (std::size_t i = 0; i < extra; ++i)
        targets.push_back(eng->CreateGameObject("g")->transform());
    // Four tweens end on the same frame with the same callback. The first to run starts a move on
    // every target; the others find a count above zero and start nothing.
    for (int i = 0; i < 4; ++i)
        tween::Scale(tr, 2.0f + static_cast<float>(i), 0.1f).OnComplete([&targets] {
            for (Transform* t : targets)
                if (tween::CountOf(t) == 0)
                    tween::LocalMove(t, Vector3(0, 1, 0), 0.1f);
        });
    Run(0.1f);
    // All four write the same scale with ends 2, 3, 4 and 5; the one started last decides the
    // value.
    ExpectNear(tr->localScale(), Vector3(5.0f));
    Run(0.1f);
    for (Transform* t : targets)
        ExpectNear(t->localPosition(), Vector3(0, 1, 0));
}

// A setter that ends its own tween and starts another in the freed slot.
TEST_F(TweenTest, SetterMayEndItsOwnTween) {
    Holder* h = holder;
    int writes = 0;
    // On its first write the setter kills its tween, starts a field tween on the same holder and
    // then still uses its captures. The callable must therefore outlive the kill, even though the
    // new tween may take over the slot.
    tween::FloatTo(
        h, [h] { return h->value; },
        [h, &writes](float v) {
            tween::Kill(h);
            tween::FloatTo(h, &h->value, 5.0f, 0.1f);
            h->value = v;
            ++writes;  // captures still alive after the kill
        },
        1.0f, 1.0f);
    Frames(1);
    EXPECT_EQ(writes, 1);
    Run(0.2f);
    // Still one write after 12 more frames: the killed setter is not called again, while its
    // 6-frame successor has reached 5.
    EXPECT_EQ(writes, 1);
    EXPECT_FLOAT_EQ(h->value, 5.0f);
}

TEST_F(TweenTest, HandleCompleteAndKill) {
    int calls = 0;
    TweenHandle a = tween::Scale(tr, 2.0f, 1.0f).OnComplete([&] { ++calls; });
    TweenHandle b = tween::FloatTo(holder, &holder->value, 1.0f, 1.0f).OnComplete([&] { ++calls; });
    Run(0.5f);
    // The value partway through, which the kill must leave alone. Completing the other handle
    // jumps its scale to the end instead; neither way runs a callback here.
    const float held = holder->value;
    b.Kill();
    a.Complete(false);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    ExpectNear(tr->localScale(), Vector3(2.0f));
    Run(1.0f);
    EXPECT_EQ(holder->value, held);  // killed where it stood
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, KillByTargetStopsWithoutCallbacks) {
    int calls = 0;
    tween::Move(tr, Vector3(10, 0, 0), 1.0f).OnComplete([&] { ++calls; });
    tween::ShakePosition(tr, 1.0f, 1.0f).OnComplete([&] { ++calls; });
    Run(0.5f);
    // Both kinds on the transform are counted, the move and the shake.
    EXPECT_EQ(tween::Kill(tr), 2);
    // Includes whatever offset the shake had at that moment, because a kill does not bring the
    // target back to rest.
    const Vector3 held = tr->position();
    Run(1.0f);
    ExpectNear(tr->position(), held);
    EXPECT_EQ(calls, 0);
}

// Under time scale 0 only real-time tweens move.
TEST_F(TweenTest, RealTimeIgnoresTheTimeScale) {
    GameObject* other = eng->CreateGameObject("real");
    tween::Move(tr, Vector3(1, 0, 0), 0.5f);
    // Delay and duration add up to 0.75 s of real time, inside the 1 s run below, so the delay too
    // must ignore the time scale.
    tween::Move(other->transform(), Vector3(1, 0, 0), 0.5f).SetRealTime().SetDelay(0.25f);
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_EQ(tr->position().x, 0.0f);
    EXPECT_FLOAT_EQ(other->transform()->position().x, 1.0f);
    // The scale is static state on Time, so it has to go back to 1 before the test ends. The
    // paused tween then plays its full 0.5 s from where it waited.
    Time::SetTimeScale(1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr->position().x, 1.0f);
}

TEST_F(TweenTest, HalfTimeScaleHalvesGameTimeTweens) {
    Time::SetTimeScale(0.5f);
    tween::Move(tr, Vector3(1, 0, 0), 1.0f).SetEase(Ease::Linear);
    Run(1.0f);
    // 60 frames at half speed are 0.5 s of game time, half of a linear 1 s tween.
    EXPECT_NEAR(tr->position().x, 0.5f, 1e-3f);
    Time::SetTimeScale(1.0f);
}

// --- jumps ---------------------------------------------------------------------------------

struct JumpCase {
    const char* name;
    int jumps;
    // Peak height of each single jump, not a total shared among them.
    float power;
    float at;         // fraction of the duration
    float expectedY;  // above a flat line from y 0 to y 0
    friend void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }
};

class TweenJumps : public TweenTest, public ::testing::WithParamInterface<JumpCase> {};

// Each jump is a parabola: with u the fraction within the current jump, the height is power * 4u(1
// - u). A quarter of the way through one jump of power 2 gives 2 * 4 * 0.25 * 0.75 = 1.5. With two
// jumps, 0.25 is the first peak and 0.5 the landing between them. The duration of 72 frames puts
// each sampled fraction on a whole frame, and x moves evenly throughout.
TEST_P(TweenJumps, ArcHeight) {
    const JumpCase& c = GetParam();
    tween::Jump(tr, Vector3(6, 0, 0), c.power, c.jumps, 1.2f).SetEase(Ease::Linear);
    Run(1.2f * c.at);
    EXPECT_NEAR(tr->position().y, c.expectedY, 1e-3f);
    EXPECT_NEAR(tr->position().x, 6.0f * c.at, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenJumps,
                         ::testing::Values(JumpCase{"OnePeak", 1, 1.0f, 0.5f, 1.0f},
                                           JumpCase{"OneQuarter", 1, 2.0f, 0.25f, 1.5f},
                                           JumpCase{"TwoFirstPeak", 2, 3.0f, 0.25f, 3.0f},
                                           JumpCase{"TwoTouchDown", 2, 3.0f, 0.5f, 0.0f},
                                           JumpCase{"ThreeSecondPeak", 3, 1.0f, 0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, LocalJumpRisesOverTheSlopeInParentSpace) {
    GameObject* parent = eng->CreateGameObject("parent");
    parent->transform()->SetPosition(Vector3(0, 10, 0));
    tr->SetParent(parent->transform(), false);
    tr->SetLocalPosition(Vector3(0, 0, 0));
    // 0.35 s is 21 frames, so the 10 and 11 stepped below cover it exactly.
    tween::LocalJump(tr, Vector3(0, 1, 0), 1.0f, 1, 0.35f).SetEase(Ease::Linear);
    Frames(10);  // 10/21 of the way
    const float f = 10.0f / 21.0f;
    // The arc is added to the straight climb from 0 to 1: about 0.476 + 0.998 = 1.474 after ten
    // frames.
    EXPECT_NEAR(tr->localPosition().y, f * 1.0f + 4.0f * f * (1.0f - f), 1e-3f);
    Frames(11);
    ExpectNear(tr->localPosition(), Vector3(0, 1, 0));
    // Local height 1 under a parent at height 10.
    ExpectNear(tr->position(), Vector3(0, 11, 0));
}

// --- punch and shake -----------------------------------------------------------------------

TEST_F(TweenTest, PunchScaleSwingsAndReturnsToRest) {
    tr->SetLocalScale(Vector3(2.0f));
    tween::PunchScale(tr, Vector3(1.5f), 1.0f, 10, 1.0f);
    // Both start at the rest scale of 2. A punch of 1.5 should peak near 3.5; the tolerance allows
    // for a peak that falls between two frames.
    float highest = 2.0f, lowest = 2.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, tr->localScale().x);
        lowest = std::min(lowest, tr->localScale().x);
    }
    EXPECT_NEAR(highest, 3.5f, 0.05f);  // the first swing is the full punch
    EXPECT_LT(lowest, 1.0f);            // elasticity 1 swings back past rest
    ExpectNear(tr->localScale(), Vector3(2.0f));
}

TEST_F(TweenTest, PunchWithoutElasticityNeverSwingsBack) {
    tween::PunchPosition(tr, Vector3(0, 1, 0), 1.0f, 10, 0.0f);
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, tr->localPosition().y);
    }
    // With elasticity 0 the swing stays on the punch's side of rest; the margin only absorbs float
    // error.
    EXPECT_GE(lowest, -1e-5f);
    ExpectNear(tr->localPosition(), Vector3(0.0f));
}

TEST_F(TweenTest, PunchAddsToAnotherTweenOfTheSameTransform) {
    tween::LocalMove(tr, Vector3(4, 0, 0), 1.0f);
    // The punch ends halfway through the move. The end position shows that it left no offset
    // behind and did not overwrite the move's progress.
    tween::PunchPosition(tr, Vector3(0, 2, 0), 0.5f);
    Run(1.0f);
    ExpectNear(tr->localPosition(), Vector3(4, 0, 0));
}

TEST_F(TweenTest, PunchRotationReturnsToRest) {
    tr->SetLocalEulerAngles(Vector3(0, 30, 0));
    const Quaternion rest = tr->localRotation();
    tween::PunchRotation(tr, Vector3(0, 0, 45), 0.6f, 8, 0.5f);
    Run(0.3f);
    // Halfway through, the rotation must have left rest, otherwise the check at the end would pass
    // for a punch that did nothing.
    EXPECT_GT(math::Angle(tr->localRotation(), rest), 1.0f);
    Run(0.3f);
    EXPECT_LT(math::Angle(tr->localRotation(), rest), 0.05f);
}

// A zero punch played backwards (how spawned minions are punched) leaves the scale alone.
TEST_F(TweenTest, ZeroPunchFromLeavesScale) {
    // A relative start adds the amount to the current scale: 1 + 0 = 1, so start and end are equal
    // and the scale holds at 1.
    tween::PunchScale(tr, Vector3(0.0f), 1.0f, 10, 1.0f).From(true);
    Run(0.5f);
    ExpectNear(tr->localScale(), Vector3(1.0f));
    Run(0.5f);
    ExpectNear(tr->localScale(), Vector3(1.0f));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFadesOutAndEndsAtRest) {
    tr->SetLocalPosition(Vector3(5, 5, 5));
    tween::ShakePosition(tr, 1.0f, 0.2f, 12, 90.0f, true);
    float early = 0.0f, late = 0.0f, largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Distance from rest as one length, so the strength of 0.2 bounds the whole offset and not
        // each axis by itself.
        const float off = glm::length(tr->localPosition() - Vector3(5, 5, 5));
        largest = std::max(largest, off);
        // Compares the largest offset of the first 20 frames with that of the last 20. Using
        // maxima keeps a shake that happens to pass through rest from counting as faded.
        if (i < 20)
            early = std::max(early, off);
        else if (i >= 40)
            late = std::max(late, off);
    }
    EXPECT_GT(early, 0.08f);
    EXPECT_LT(late, early * 0.6f);
    EXPECT_LE(largest, 0.2f + 1e-4f);
    ExpectNear(tr->localPosition(), Vector3(5, 5, 5));
}

TEST_F(TweenTest, ShakeWithoutFadeKeepsItsStrength) {
    tween::ShakePosition(tr, 1.0f, 0.2f, 12, 90.0f, false);
    float late = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Leaves out the last five frames, as even an unfaded shake has to be back at rest by
        // frame 60.
        if (i >= 40 && i < 55)
            late = std::max(late, glm::length(tr->localPosition()));
    }
    EXPECT_GT(late, 0.15f);
    ExpectNear(tr->localPosition(), Vector3(0.0f));
}

TEST_F(TweenTest, ShakeIsRepeatableForOneSeed) {
    // Records x for each frame of a shake in the engine it is given. The strength is per axis
    // here: y stays within 0.1, and z, with strength 0, must not move at all.
    auto path = [](Engine& e) {
        Transform* t = e.CreateGameObject("cam")->transform();
        tween::ShakePosition(t, 0.5f, Vector3(0.3f, 0.1f, 0.0f), 10, 90.0f, true);
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            e.Step();
            xs.push_back(t->localPosition().x);
            EXPECT_LE(std::abs(t->localPosition().y), 0.1f + 1e-5f);
            EXPECT_EQ(t->localPosition().z, 0.0f);
        }
        return xs;
    };
    // Drops the fixture's engine first, and each run below has its own scope, so one engine exists
    // at a time and both runs start from a new one. The fixture's object pointers must not be used
    // after this.
    eng.reset();
    std::vector<float> first, second;
    {
        Engine e;
        first = path(e);
    }
    {
        Engine e;
        second = path(e);
    }
    // Exact float equality: the same start has to give the same shake bit for bit.
    EXPECT_EQ(first, second);
}

// --- look-at and rotation ----------------------------------------------------------------

TEST_F(TweenTest, DynamicLookAtFollowsTheMovingLooker) {
    tween::LookAt(tr, Vector3(0, 0, 10), 0.5f);
    Run(0.25f);
    // Moved halfway through the turn, so the direction must be worked out again from the new
    // position. From (10, 0, 0) to (0, 0, 10) it is (-10, 0, 10).
    tr->SetPosition(Vector3(10, 0, 0));  // the holder moved on
    Run(0.25f);
    ExpectNear(tr->forward(), math::Normalized(Vector3(-10, 0, 10)));
}

TEST_F(TweenTest, LookAtATransformTracksIt) {
    GameObject* aim = eng->CreateGameObject("aim");
    aim->transform()->SetPosition(Vector3(0, 0, -5));
    // The aim starts directly behind the looker and moves to its side halfway through; the final
    // forward follows the aim's latest position, not the one at creation.
    tween::LookAt(tr, aim->transform(), 0.5f);
    Run(0.25f);
    aim->transform()->SetPosition(Vector3(5, 0, 0));
    Run(0.25f);
    ExpectNear(tr->forward(), Vector3(1, 0, 0));
}

// --- lifetime and pool -------------------------------------------------------------------

TEST_F(TweenTest, DestroyedTargetStopsSafely) {
    int calls = 0;
    GameObject* victim = eng->CreateGameObject("victim");
    Holder* owner = victim->AddComponent<Holder>();
    // Two tweens target the transform and one the component, so both kinds of target have to be
    // noticed as gone.
    TweenHandle move =
        tween::Move(victim->transform(), Vector3(1, 0, 0), 1.0f).OnComplete([&] { ++calls; });
    TweenHandle value = tween::FloatTo(
        owner, [owner] { return owner->value; },
        [owner, &calls](float v) {
            owner->value = v;
            ++calls;  // must not run once the owner is gone
        },
        1.0f, 1.0f);
    TweenHandle punch = tween::PunchScale(victim->transform(), Vector3(1.0f), 1.0f);
    Run(0.2f);
    calls = 0;
    eng->Destroy(victim);
    Frames(1);  // destruction happens at the end of this frame
    // Cleared again because the setter may still have run during the frame in which the object was
    // destroyed. Only calls after that frame count.
    calls = 0;
    Run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_FALSE(punch.IsActive());
    // The slots must be given back to the pool, not just report themselves inactive.
    EXPECT_EQ(TweenSystem::Of(*eng).activeCount(), 0);
}

TEST_F(TweenTest, NullTargetStartsNothing) {
    // The inactive handle still has to accept the chained setters, so callers can write the chain
    // without testing the target first.
    TweenHandle h = tween::Scale(nullptr, 2.0f, 1.0f).SetDelay(1.0f).OnComplete([] {});
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    h.Complete();
    EXPECT_EQ(tween::Kill(nullptr), 0);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheSlotsNextTween) {
    TweenHandle old = tween::Scale(tr, 2.0f, 1.0f);
    old.Kill();
    TweenHandle fresh = tween::Scale(tr, 3.0f, 1.0f);
    // Index equality means that the index alone cannot tell the two apart; the old handle must
    // still be recognised as out of date.
    EXPECT_EQ(fresh.index(), old.index());  // the slot is reused at once
    old.Complete();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
    // Completing through the old handle would have jumped the scale to an end value; it is still
    // at 1 because no frame has run.
    ExpectNear(tr->localScale(), Vector3(1.0f));
}

TEST_F(TweenTest, LaterTweenOfAPropertyWins) {
    tween::Move(tr, Vector3(10, 0, 0), 2.0f);
    Run(0.5f);
    // The first move has 1.5 s left and keeps running beside this one. Both set the position, and
    // the one started later must have the last word.
    tween::Move(tr, Vector3(-1, 0, 0), 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr->position().x, -1.0f);
}

TEST_F(TweenTest, FromPlaysTowardsTheCurrentValue) {
    tr->SetLocalScale(Vector3(1.0f));
    tween::Scale(tr, 1.15f, 0.5f).From().SetEase(Ease::Linear);
    Frames(1);
    // Plays from 1.15 back to 1 over 30 frames, so one linear frame removes 0.15 / 30.
    EXPECT_NEAR(tr->localScale().x, 1.15f - 0.15f / 30.0f, 1e-4f);
    Run(0.5f);
    ExpectNear(tr->localScale(), Vector3(1.0f));

    tr->SetLocalPosition(Vector3(1, 0, 0));
    tween::LocalMove(tr, Vector3(2, 0, 0), 0.5f).From(true);
    Frames(1);
    // Relative: the start is 1 + 2 = 3, and one frame of the default ease brings it to about 2.87.
    // An absolute start would have been 2, below this bound.
    EXPECT_GT(tr->localPosition().x, 2.5f);
    Run(0.5f);
    ExpectNear(tr->localPosition(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, PoolGrowsBeyondItsCapacityWithAWarning) {
    const std::size_t capacity = TweenSystem::Of(*eng).capacity();
    std::vector<GameObject*> objects;
    // Ten more than the pool holds, counted from the real capacity so the growth happens whatever
    // the default is.
    for (std::size_t i = 0; i < capacity + 10; ++i) {
        GameObject* o = eng->CreateGameObject("o");
        tween::Move(o->transform(), Vector3(1, 0, 0), 0.1f);
        objects.push_back(o);
    }
    EXPECT_TRUE(log.Contains("Tween pool grown to"));
    // No tween may be dropped when the pool grows, and the positions below show that each one also
    // ran to its end.
    EXPECT_EQ(TweenSystem::Of(*eng).activeCount(), static_cast<int>(capacity + 10));
    Run(0.1f);
    EXPECT_EQ(TweenSystem::Of(*eng).activeCount(), 0);
    for (GameObject* o : objects)
        ExpectNear(o->transform()->position(), Vector3(1, 0, 0));
}

// --- ease curves ---------------------------------------------------------------------------

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndHasAName) {
    // Walks the enum by number, so a curve added within the count is covered without a change
    // here.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        // Exact comparisons at the ends, so that a finished tween lands on its value without
        // drift. Inputs of -1 and 2 must clamp to the nearer end.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(e, -1.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 2.0f), 1.0f);
        // Each curve is continuous near its ends.
        EXPECT_NEAR(EvaluateEase(e, 1e-4f), 0.0f, 0.02f);
        EXPECT_NEAR(EvaluateEase(e, 1.0f - 1e-4f), 1.0f, 0.02f);
        Ease parsed = Ease::Linear;
        // Name and parser must agree in both directions: each printed name reads back as the same
        // curve.
        EXPECT_TRUE(ParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    Ease unused = Ease::Linear;
    // Matching is case-sensitive, so an all-lowercase spelling is refused.
    EXPECT_FALSE(ParseEase("outquad", unused));
}

struct EaseMid {
    Ease ease;
    float at;
    float expected;
};

TEST(Ease, KnownValues) {
    // Values from the closed forms: in-out-quad at 0.25 is 2 * 0.25^2 = 0.125 and out-cubic at 0.5
    // is 1 - 0.5^3 = 0.875. Out-bounce first touches 1 at 1 / 2.75, where 7.5625 * t^2 equals 1.
    // The symmetric in-out curves cross 0.5 in the middle.
    const EaseMid cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const EaseMid& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_NEAR(EvaluateEase(c.ease, c.at), c.expected, 1e-5f);
    }
    // The back curves leave the 0 to 1 range inside the interval, so only the input may be clamped
    // and not the result.
    EXPECT_LT(EvaluateEase(Ease::InOutBack, 0.15f), 0.0f);
    EXPECT_GT(EvaluateEase(Ease::InOutBack, 0.85f), 1.0f);
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
}

}  // namespace
