/*
 * Tests how a follower moves along a path: wrapping at the ends, clip ranges, facing, the choice
 * of frame callback and the events it raises. Most tests create a follower with zero speed, place
 * it by fraction, attach a listener and then call Move, so that the counts belong to that step
 * alone. Others set a speed and let the engine's frames do the moving. Fractions come in two
 * kinds, of the whole path and of the clip range, and the tests convert between them.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/splines/junction_node.h"
#include "engine/splines/spline_follower.h"
#include "support/engine_fixture.h"
#include "tests/engine_splines/spline_test_util.h"

using namespace engine;
using namespace engine::splines;
using spline_test::MakePath;
using spline_test::StraightPath;

namespace {

// Counts what a follower reports.
struct Listener {
    int begins = 0, ends = 0, motions = 0, nodeRaises = 0;
    // -1 lies outside the fraction range, so it means that the event has not been raised.
    double lastBegin = -1.0, lastEnd = -1.0;
    // One list shared by the four handlers, since separate counters could not show which event
    // came first.
    std::vector<std::string> order;
    void OnBegin(double f) {
        ++begins;
        lastBegin = f;
        order.push_back("begin");
    }
    void OnEnd(double f) {
        ++ends;
        lastEnd = f;
        order.push_back("end");
    }
    void OnMotion() {
        ++motions;
        order.push_back("motion");
    }
    void OnNodes(std::span<const PassedJunction> passed) {
        ++nodeRaises;
        (void)passed;
        order.push_back("nodes");
    }
    // Registers the listener by address, so it must not move while the follower can raise events.
    // Tests call this after placing the follower, which keeps the setup out of the counts.
    void Attach(SplineFollower* f) {
        f->onBeginningReached.Subscribe(this, &Listener::OnBegin);
        f->onEndReached.Subscribe(this, &Listener::OnEnd);
        f->onMotionApplied.Subscribe(this, &Listener::OnMotion);
        f->onNodesPassed.Subscribe(this, &Listener::OnNodes);
    }
};

class FollowerTest : public testing_support::EngineTest {
protected:
    SplineFollower* MakeFollower(SplinePath* path) {
        auto* f = eng->CreateGameObject("rider")->AddComponent<SplineFollower>();
        // Zero speed keeps frames from adding distance of their own to what a test passes to Move.
        f->followSpeed = 0.0f;
        f->SetPath(path);
        return f;
    }
};

// One step with its expected outcome. Distance is in world units, while start and expected are
// fractions of the clip range, so 0.5 within a clip of 0.2 to 0.6 is 0.4 of the path.
struct WrapCase {
    std::string name;
    WrapMode mode;
    double clipFrom, clipTo;
    double start;  // clip-range fraction
    Direction dir;
    double distance;
    double expected;  // clip-range fraction
    Direction expectedDir;
    int ends, begins;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the follower fixture with the parameter interface, so TEST_P bodies have both MakeFollower
// and GetParam.
class WrapTest : public FollowerTest, public ::testing::WithParamInterface<WrapCase> {};

}  // namespace

// A straight path of 10 units: path fraction = z / 10.
TEST_P(WrapTest, MovesWrapsAndReports) {
    const WrapCase& c = GetParam();
    SplineFollower* f = MakeFollower(StraightPath(*eng, 10.0));
    f->wrapMode = c.mode;
    f->clipFrom = c.clipFrom;
    f->clipTo = c.clipTo;
    f->direction = c.dir;
    // Set after the clip range, because the start value is a fraction of that range.
    f->SetFraction(c.start);
    Listener l;
    l.Attach(f);
    f->Move(c.distance);
    EXPECT_NEAR(f->GetFraction(), c.expected, 1e-9);
    EXPECT_EQ(f->direction, c.expectedDir);
    EXPECT_EQ(l.ends, c.ends);
    EXPECT_EQ(l.begins, c.begins);
    // One motion event for the step, however many times it wrapped or turned.
    EXPECT_EQ(l.motions, 1);
    // Maps the expected value back to the whole path. For clip_loop that is 0.2 + 0.4 * 0.25 =
    // 0.3, so the object should stand at z = 3.
    const double pathFraction = c.clipFrom + (c.clipTo - c.clipFrom) * c.expected;
    EXPECT_NEAR(f->result().fraction, pathFraction, 1e-9);
    EXPECT_NEAR(f->transform()->position().z, 10.0 * pathFraction, 1e-4);
}

// In loop_skips_whole_laps, 5 + 32 = 37 units crosses the end three times and stops at 7, but the
// end is reported once. In pingpong_both_ends, 12 units from 9 are spent as 1 to the end, 10 back
// and 1 forward, giving 0.1. In clip_loop the range runs from 2 to 6, so 5 + 2 wraps to 3, a
// quarter of it. A negative distance moves backward and leaves the direction field as it was.
INSTANTIATE_TEST_SUITE_P(
    Modes, WrapTest,
    ::testing::Values(WrapCase{"default_forward_clamps", WrapMode::Default, 0, 1, 0.9,
                               Direction::Forward, 3, 1.0, Direction::Forward, 1, 0},
                      WrapCase{"default_backward_clamps", WrapMode::Default, 0, 1, 0.1,
                               Direction::Backward, 3, 0.0, Direction::Backward, 0, 1},
                      WrapCase{"default_inside", WrapMode::Default, 0, 1, 0.2, Direction::Forward,
                               3, 0.5, Direction::Forward, 0, 0},
                      WrapCase{"loop_crosses_end", WrapMode::Loop, 0, 1, 0.9, Direction::Forward, 3,
                               0.2, Direction::Forward, 1, 0},
                      WrapCase{"loop_crosses_beginning", WrapMode::Loop, 0, 1, 0.1,
                               Direction::Backward, 3, 0.8, Direction::Backward, 0, 1},
                      WrapCase{"loop_skips_whole_laps", WrapMode::Loop, 0, 1, 0.5,
                               Direction::Forward, 32, 0.7, Direction::Forward, 1, 0},
                      WrapCase{"pingpong_flips_at_end", WrapMode::PingPong, 0, 1, 0.9,
                               Direction::Forward, 3, 0.8, Direction::Backward, 1, 0},
                      WrapCase{"pingpong_flips_at_beginning", WrapMode::PingPong, 0, 1, 0.1,
                               Direction::Backward, 3, 0.2, Direction::Forward, 0, 1},
                      WrapCase{"pingpong_both_ends", WrapMode::PingPong, 0, 1, 0.9,
                               Direction::Forward, 12, 0.1, Direction::Forward, 1, 1},
                      WrapCase{"clip_loop", WrapMode::Loop, 0.2, 0.6, 0.75, Direction::Forward, 2,
                               0.25, Direction::Forward, 1, 0},
                      WrapCase{"clip_default_stops_at_clip_end", WrapMode::Default, 0.2, 0.6, 0.5,
                               Direction::Forward, 5, 1.0, Direction::Forward, 1, 0},
                      WrapCase{"clip_pingpong", WrapMode::PingPong, 0.2, 0.6, 0.25,
                               Direction::Backward, 2, 0.25, Direction::Forward, 0, 1},
                      WrapCase{"negative_distance_runs_backward", WrapMode::Default, 0, 1, 0.5,
                               Direction::Forward, -2, 0.3, Direction::Forward, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(FollowerTest, DefaultWrapFiresEndReachedOnceAndStays) {
    SplineFollower* f = MakeFollower(StraightPath(*eng, 10.0));
    f->followSpeed = 6.0f;  // 0.1 units per frame
    f->SetFraction(0.95);
    Listener l;
    l.Attach(f);
    // The end is half a unit away and reached after about 5 frames. In the remaining ones the
    // follower keeps pushing against it, which must not raise the event again.
    Frames(30);
    EXPECT_EQ(l.ends, 1);
    EXPECT_DOUBLE_EQ(l.lastEnd, 1.0);
    EXPECT_DOUBLE_EQ(f->GetFraction(), 1.0);
    // Leaving and coming back reaches it again.
    f->direction = Direction::Backward;
    // Ten frames take it back 1 unit to 9. The 20 forward frames that follow are twice what it
    // needs to return, so the second arrival is also tested for repeats.
    Frames(10);
    f->direction = Direction::Forward;
    Frames(20);
    EXPECT_EQ(l.ends, 2);
    EXPECT_EQ(l.begins, 0);
}

TEST_F(FollowerTest, LoopOnClosedPathCrossesTheSeamSmoothly) {
    SplinePath* ring =
        MakePath(*eng, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, SplineType::Linear);
    SplineFollower* f = MakeFollower(ring);
    f->wrapMode = WrapMode::Loop;
    f->SetFraction(0.99);  // 0.4 units before the seam on the last side
    Listener l;
    l.Attach(f);
    const Vector3 before = f->transform()->position();
    f->Move(1.0);
    // From 39.6 of 40 units, a step of 1 ends 0.6 past the seam.
    EXPECT_NEAR(f->GetFraction(), 0.6 / 40.0, 1e-9);
    EXPECT_EQ(l.ends, 1);
    // The seam is a right-angled corner, so the straight distance between the two positions is the
    // hypotenuse of 0.4 and 0.6, about 0.72, not the 1 unit travelled.
    EXPECT_NEAR(glm::length(f->transform()->position() - before), std::sqrt(0.4 * 0.4 + 0.6 * 0.6),
                1e-4);
    f->direction = Direction::Backward;
    f->Move(1.0);
    EXPECT_NEAR(f->GetFraction(), 0.99, 1e-9);
    EXPECT_EQ(l.begins, 1);
}

TEST_F(FollowerTest, ClipRangeMapsIntoAndOut) {
    SplineFollower* f = MakeFollower(StraightPath(*eng, 10.0));
    f->clipFrom = 0.25;
    f->clipTo = 0.75;
    struct Case {
        double path, clip;
    };
    // Each pair is checked in both directions, so the two conversions must undo each other inside
    // the range.
    for (const Case c : {Case{0.25, 0.0}, Case{0.5, 0.5}, Case{0.75, 1.0}, Case{0.375, 0.25}}) {
        EXPECT_NEAR(f->ClipFraction(c.path), c.clip, 1e-12);
        EXPECT_NEAR(f->UnclipFraction(c.clip), c.path, 1e-12);
    }
    // Path fractions outside the clip range are clamped to its nearer end, not extended below 0 or
    // above 1.
    EXPECT_DOUBLE_EQ(f->ClipFraction(0.1), 0.0);
    EXPECT_DOUBLE_EQ(f->ClipFraction(0.9), 1.0);
    // Travel and lengths in clip-range fractions, in world units.
    EXPECT_NEAR(f->Travel(0.0, 2.5, Direction::Forward), 0.5, 1e-12);
    // Travel stops at the end of the range when the distance is too long. The range is 5 units
    // here, which is why 2.5 units made 0.5 above.
    EXPECT_NEAR(f->Travel(0.5, 100.0, Direction::Forward), 1.0, 1e-12);
    EXPECT_NEAR(f->Travel(0.5, 100.0, Direction::Backward), 0.0, 1e-12);
    EXPECT_NEAR(f->CalculateLength(0.0, 1.0), 5.0, 1e-9);
    f->SetFraction(0.5);
    EXPECT_NEAR(f->transform()->position().z, 5.0, 1e-5);
    EXPECT_NEAR(f->result().fraction, 0.5, 1e-12);
}

TEST_F(FollowerTest, SettingTheFractionOrPathFiresNothing) {
    SplinePath* path = StraightPath(*eng, 10.0, 2);
    SplineFollower* f = MakeFollower(path);
    auto* node = eng->CreateGameObject("node")->AddComponent<JunctionNode>();
    node->AddConnection(path, 1);
    Listener l;
    l.Attach(f);
    f->SetFraction(1.0);
    // Jumps from one end to the other, over the node at the middle. Neither the ends nor the node
    // may be reported, as placing is not travelling.
    f->SetFraction(0.0);
    f->SetFraction(0.7);
    f->SetPath(StraightPath(*eng, 4.0));
    f->RebuildImmediate();
    EXPECT_EQ(l.order, std::vector<std::string>{});
    // The fraction is kept when the path changes, not the distance: 0.7 of 4 units is 2.8.
    EXPECT_NEAR(f->transform()->position().z, 2.8, 1e-5);  // same fraction on the new path
}

TEST_F(FollowerTest, DirectionAndFaceTravelDirection) {
    SplineFollower* f = MakeFollower(StraightPath(*eng, 10.0));
    f->SetFraction(0.5);
    f->direction = Direction::Backward;
    f->Move(2.0);
    EXPECT_NEAR(f->GetFraction(), 0.3, 1e-12);
    // Moving backward does not turn the object by itself. It looks along the path until
    // faceTravelDirection is set.
    EXPECT_LT(glm::length(f->transform()->forward() - Vector3(0, 0, 1)), 1e-5f);
    f->faceTravelDirection = true;
    f->Move(1.0);
    EXPECT_LT(glm::length(f->transform()->forward() - Vector3(0, 0, -1)), 1e-5f);
    // The half turn has to be made about the up axis, or the rider would end up upside down.
    EXPECT_LT(glm::length(f->transform()->up() - Vector3(0, 1, 0)), 1e-5f);
    f->direction = Direction::Forward;
    f->Move(1.0);
    EXPECT_LT(glm::length(f->transform()->forward() - Vector3(0, 0, 1)), 1e-5f);
    f->rotationOffset = {0, 90, 0};
    // The offset was written as a plain field, and a step of zero length is enough to apply the
    // pose again.
    f->Move(0.0);
    EXPECT_LT(glm::length(f->transform()->forward() - Vector3(1, 0, 0)), 1e-5f);
}

TEST_F(FollowerTest, FollowsACurveFacingAlongIt) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {15, 0, -5}});
    SplineFollower* f = MakeFollower(p);
    // Moving 40 percent of the length has to land on fraction 0.4 even on a curve, so fractions
    // are proportional to distance along the path and not to the point parameter.
    f->Move(p->length() * 0.4);
    const SplineSample s = p->Evaluate(0.4);
    EXPECT_LT(glm::length(f->transform()->position() - s.position), 1e-4f);
    EXPECT_LT(glm::length(f->transform()->forward() - s.forward), 1e-4f);
}

TEST_F(FollowerTest, UpdateMethodPicksTheFrameCallback) {
    struct Case {
        UpdateMethod method;
        bool fixed;
    };
    for (const Case c : {Case{UpdateMethod::Update, false}, Case{UpdateMethod::FixedUpdate, true},
                         Case{UpdateMethod::LateUpdate, false}}) {
        // The old engine is destroyed before the next one is made, so two never exist together and
        // the clocks start afresh for each case.
        eng.reset();
        eng = std::make_unique<Engine>();
        // Long enough that the follower, which covers under 2 units here, does not come near the
        // end and get clamped.
        SplineFollower* f = MakeFollower(StraightPath(*eng, 1000.0));
        f->updateMethod = c.method;
        f->followSpeed = 3.0f;
        Frames(37);
        // Fixed steps need not line up with frames, so that case is compared with the fixed clock
        // and the others with the frame clock.
        const double seconds = c.fixed ? eng->time().fixedTime : eng->time().time;
        EXPECT_NEAR(f->result().fraction * 1000.0, 3.0 * seconds, 1e-3)
            << static_cast<int>(c.method);
        // If time stood still, the check above would pass as zero equals zero. 37 frames are about
        // 0.6 seconds.
        EXPECT_GT(seconds, 0.5);
    }
}

TEST_F(FollowerTest, FollowOffOrNoPathStandsStill) {
    SplineFollower* f = MakeFollower(StraightPath(*eng, 10.0));
    f->followSpeed = 5.0f;
    f->follow = false;
    Listener l;
    l.Attach(f);
    Frames(10);
    EXPECT_EQ(f->GetFraction(), 0.0);
    // With follow off the step is skipped as a whole, so there is no motion event either, not one
    // for zero distance.
    EXPECT_EQ(l.motions, 0);
    f->follow = true;
    Frames(1);
    EXPECT_GT(f->GetFraction(), 0.0);
    EXPECT_EQ(l.motions, 1);
    // Without a path the frames still run, but the follower stands still and the motion count
    // stays at 1.
    f->SetPath(nullptr);
    Frames(3);
    EXPECT_EQ(l.motions, 1);
}

TEST_F(FollowerTest, StartFractionPlacesOnCreation) {
    SplinePath* p = StraightPath(*eng, 10.0);
    auto go = std::make_unique<GameObject>("rider");
    auto* f = go->AddComponent<SplineFollower>();
    // The fields are filled in before the object enters the scene, so nothing has been placed yet.
    f->spline = p;
    f->startFraction = 0.5;
    f->clipFrom = 0.2;
    f->clipTo = 1.0;
    eng->AddToScene(std::move(go));
    // The start fraction counts within the clip range: 0.2 + 0.8 * 0.5 = 0.6. No frame is run, so
    // entering the scene is what places the object.
    EXPECT_NEAR(f->result().fraction, 0.6, 1e-12);
    EXPECT_NEAR(f->transform()->position().z, 6.0, 1e-5);
}

TEST_F(FollowerTest, NotificationsComeInStepOrder) {
    SplinePath* path = StraightPath(*eng, 10.0, 2);
    SplineFollower* f = MakeFollower(path);
    auto* node = eng->CreateGameObject("node")->AddComponent<JunctionNode>();
    node->AddConnection(path, 2);  // the end point
    f->wrapMode = WrapMode::PingPong;
    f->SetFraction(0.9);
    Listener l;
    l.Attach(f);
    f->Move(12.0);  // end, back to the beginning, then 1 unit forward
    // Wrap events come first, in the order the ends were met, then the motion event, and the
    // passed nodes last. A node handler therefore sees the follower already at its final place for
    // the step.
    EXPECT_EQ(l.order, (std::vector<std::string>{"end", "begin", "motion", "nodes"}));
    EXPECT_DOUBLE_EQ(l.lastEnd, 1.0);
    EXPECT_DOUBLE_EQ(l.lastBegin, 0.0);
    EXPECT_NEAR(f->GetFraction(), 0.1, 1e-9);
}
