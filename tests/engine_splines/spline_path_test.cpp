/*
 * Checks the lengths, fractions, travel and sampled frames of spline paths against two references:
 * a brute-force polyline and small shapes whose numbers can be worked out by hand. The
 * parameterised suite builds one path per entry of a shape table and puts it through the same
 * group of tests, so a new entry gets the whole group. The plain tests that follow take short
 * paths with exact answers, then edits, out-of-range input and degenerate point lists. Paths are
 * components on scene objects of the fixture's engine, so results are in world space and depend on
 * the object's transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "tests/engine_splines/spline_test_util.h"

using namespace engine;
using namespace engine::splines;
using spline_test::DenseLength;
using spline_test::MakePath;

namespace {

// One row of the table, filled by position, so the order of the fields matters. Rows that leave
// out the scale get 1 on each axis.
struct Shape {
    std::string name;
    std::vector<Vector3> points;
    bool closed;
    SplineType type;
    Vector3 scale{1.0f};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// The list is a function-local static, built on first use, so the suite registration below can
// read it during static initialisation. Names end up in test names: they must be unique and hold
// only letters, digits and underscores.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"open_s_curve",
         {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}, {15, 0, -5}, {20, 0, 0}},
         false,
         SplineType::CatmullRom},
        {"closed_loop",
         {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}},
         true,
         SplineType::CatmullRom},
        {"uneven_3d",
         {{0, 0, 0}, {1, 2, 0}, {8, 3, 1}, {9, -1, 12}, {30, 0, 14}},
         false,
         SplineType::CatmullRom},
        {"two_points", {{0, 0, 0}, {3, 4, 0}}, false, SplineType::CatmullRom},
        {"closed_hairpin",
         {{0, 0, 0}, {20, 0, 0}, {20, 0, 1}, {0, 0, 1}},
         true,
         SplineType::CatmullRom},
        {"linear_zigzag", {{0, 0, 0}, {3, 0, 4}, {6, 0, 0}, {9, 0, 4}}, false, SplineType::Linear},
        {"scaled_nonuniform",
         {{0, 0, 0}, {5, 1, 5}, {10, 0, 0}, {12, 3, 9}},
         false,
         SplineType::CatmullRom,
         {2.0f, 1.0f, 3.0f}},
    };
    return shapes;
}

class PathShapeTest : public testing_support::EngineTest,
                      public ::testing::WithParamInterface<Shape> {
protected:
    // The scale is set after the points are in, so the path has to account for a transform that
    // changed since it was built.
    SplinePath* Make() {
        const Shape& s = GetParam();
        SplinePath* p = MakePath(*eng, s.points, s.closed, s.type);
        p->transform()->SetLocalScale(s.scale);
        return p;
    }
};

}  // namespace

TEST_P(PathShapeTest, LengthAgreesWithDensePolyline) {
    SplinePath* p = Make();
    const double dense = DenseLength(*p, 0.0, 1.0);
    ASSERT_GT(dense, 0.0);
    EXPECT_NEAR(p->length(), dense, dense * 1e-3);
    // The whole range must give the same number as the total, not merely one close to it.
    EXPECT_DOUBLE_EQ(p->CalculateLength(0.0, 1.0), p->length());
}

// Fractions are shares of the length: the polyline up to fraction f is f of the whole.
TEST_P(PathShapeTest, FractionsAreProportionalToArcLength) {
    SplinePath* p = Make();
    const double total = p->length();
    for (double f : {0.13, 0.5, 0.77})
        EXPECT_NEAR(DenseLength(*p, 0.0, f, 40000), f * total, 0.01) << "fraction " << f;
}

TEST_P(PathShapeTest, TravelThenMeasureBackGivesTheDistance) {
    SplinePath* p = Make();
    const double total = p->length();
    struct Case {
        double from;
        double distance;
        Direction dir;
    };
    // Each distance fits inside each shape, so Travel is not cut short. The tightest case is the
    // last: the two-point path is 5 long, which leaves 0.55 * 5 = 2.75 behind the start for a move
    // of 1.7.
    const Case cases[] = {{0.0, 0.25 * total, Direction::Forward},
                          {0.3, 0.5 * total, Direction::Forward},
                          {0.9, 0.6 * total, Direction::Backward},
                          {0.55, 1.7, Direction::Backward}};
    for (const Case& c : cases) {
        // Starts at an impossible distance, so a Travel that leaves it unwritten fails the check.
        double moved = -1.0;
        const double to = p->Travel(c.from, c.distance, c.dir, &moved);
        EXPECT_NEAR(moved, c.distance, 1e-9);
        // In the backward cases `to` lies before `from`; the length between them must still come
        // out positive.
        EXPECT_NEAR(p->CalculateLength(c.from, to), c.distance, 0.01);
        EXPECT_NEAR(DenseLength(*p, c.from, to, 40000), c.distance, 0.01)
            << "from " << c.from << " distance " << c.distance;
        // Compares two booleans: the fraction must rise for a forward move and must not rise for a
        // backward one.
        EXPECT_EQ(to > c.from, c.dir == Direction::Forward);
    }
}

TEST_P(PathShapeTest, PointFractionsAndSamplesSitOnTheControlPoints) {
    SplinePath* p = Make();
    const Transform* t = p->transform();
    const int n = p->pointCount();
    // Below any valid fraction, so point 0 at fraction 0 passes the strictly increasing check.
    double prev = -1.0;
    for (int i = 0; i < n; ++i) {
        const double f = p->GetPointFraction(i);
        EXPECT_GT(f, prev) << "point " << i;
        prev = f;
        // Control points are stored in the object's local space while samples are in world space,
        // so the expected position goes through the transform, scale included.
        const Vector3 expected = t->TransformPoint(p->points[static_cast<std::size_t>(i)]);
        const SplineSample s = p->GetPointSample(i);
        EXPECT_LT(glm::length(s.position - expected), 1e-3f) << "point " << i;
        EXPECT_LT(glm::length(p->EvaluatePosition(f) - expected), 1e-3f) << "point " << i;
        EXPECT_EQ(s.pointIndex, i);
        EXPECT_DOUBLE_EQ(s.fraction, f);
        // The frame must stay unit length and square even on the shape with uneven scale, where
        // scaling a local frame directly would skew it.
        EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-4f);
    }
    EXPECT_DOUBLE_EQ(p->GetPointFraction(0), 0.0);
    // On a closed path the last point is followed by the closing segment, so its fraction stays
    // below 1: on a square it is 3/4.
    if (!GetParam().closed) {
        EXPECT_DOUBLE_EQ(p->GetPointFraction(n - 1), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PathShapeTest, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return info.param.name; });

using PathTest = testing_support::EngineTest;

// The straight path has uneven spacing, so point 2 sits at 4/10 = 0.4 of the length and not at 2/3
// of the segments. Each zigzag leg is a 3-4-5 triangle, giving 5 + 5. Four points of a closed
// square make four segments, and fraction 1 is back at the first point.
TEST_F(PathTest, StraightAndLinearLengthsAreExact) {
    SplinePath* line = MakePath(*eng, {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 10}});
    EXPECT_NEAR(line->length(), 10.0, 1e-6);
    EXPECT_NEAR(line->GetPointFraction(2), 0.4, 1e-4);
    SplinePath* zig = MakePath(*eng, {{0, 0, 0}, {3, 0, 4}, {6, 0, 0}}, false, SplineType::Linear);
    EXPECT_NEAR(zig->length(), 10.0, 1e-9);
    EXPECT_NEAR(zig->GetPointFraction(1), 0.5, 1e-12);
    SplinePath* square =
        MakePath(*eng, {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true, SplineType::Linear);
    EXPECT_NEAR(square->length(), 16.0, 1e-9);
    EXPECT_EQ(square->segmentCount(), 4);
    EXPECT_LT(glm::length(square->EvaluatePosition(1.0) - Vector3(0.0f)), 1e-5f);
}

TEST_F(PathTest, WorldSpaceFollowsTheObjectTransform) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {0, 0, 10}}, false, SplineType::Linear);
    GameObject* parent = eng->CreateGameObject("parent");
    p->transform()->SetParent(parent->transform());
    EXPECT_NEAR(p->length(), 10.0, 1e-9);

    parent->transform()->SetPosition({5, 1, 0});
    parent->transform()->SetRotation(math::Euler(0, 90, 0));  // +Z turns to +X
    SplineSample s = p->Evaluate(0.5);
    // Halfway is local (0, 0, 5); the turn makes it (5, 0, 0) and the parent's offset adds (5, 1,
    // 0).
    EXPECT_LT(glm::length(s.position - Vector3(10, 1, 0)), 1e-4f);
    EXPECT_LT(glm::length(s.forward - Vector3(1, 0, 0)), 1e-4f);
    EXPECT_LT(glm::length(s.up - Vector3(0, 1, 0)), 1e-4f);
    EXPECT_NEAR(p->length(), 10.0, 1e-5);  // moving and turning keeps lengths

    p->transform()->SetLocalScale({1, 1, 3});
    // Scale does change length: 10 * 3 = 30 along Z, so travelling 15 reaches the middle.
    EXPECT_NEAR(p->length(), 30.0, 1e-4);
    EXPECT_NEAR(p->Travel(0.0, 15.0), 0.5, 1e-6);
}

TEST_F(PathTest, EditingPointsRebuildsAndBumpsTheVersion) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {0, 0, 10}}, false, SplineType::Linear);
    const auto v0 = p->geometryVersion();
    // Reading the version must not change it.
    EXPECT_EQ(p->geometryVersion(), v0);
    p->SetPoint(1, {0, 0, 20});
    EXPECT_NEAR(p->length(), 20.0, 1e-9);
    EXPECT_NE(p->geometryVersion(), v0);
    const auto v1 = p->geometryVersion();
    p->points.push_back({0, 0, 30});  // a new point is noticed without Rebuild
    EXPECT_NEAR(p->length(), 30.0, 1e-9);
    p->points[2] = {0, 0, 40};  // an in-place edit needs Rebuild
    p->Rebuild();
    EXPECT_NEAR(p->length(), 40.0, 1e-9);
    EXPECT_NE(p->geometryVersion(), v1);
    p->SetClosed(true);
    // Closing adds the way back from z 40 to z 0, hence 40 + 40.
    EXPECT_NEAR(p->length(), 80.0, 1e-9);
}

TEST_F(PathTest, FractionsOutsideTheRangeAreClampedAndTravelStopsAtTheEnds) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {0, 0, 10}}, false, SplineType::Linear);
    EXPECT_LT(glm::length(p->EvaluatePosition(-0.5)), 1e-6f);
    EXPECT_LT(glm::length(p->EvaluatePosition(1.5) - Vector3(0, 0, 10)), 1e-6f);
    // NaN is treated as the start of the path.
    EXPECT_LT(glm::length(p->EvaluatePosition(std::nan(""))), 1e-6f);
    double moved = 0.0;
    // From 0.8 of a path 10 long only 2 units are left, so `moved` reports 2 and not the 5 asked
    // for. The backward call mirrors this from 0.2.
    EXPECT_DOUBLE_EQ(p->Travel(0.8, 5.0, Direction::Forward, &moved), 1.0);
    EXPECT_NEAR(moved, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(p->Travel(0.2, 5.0, Direction::Backward, &moved), 0.0);
    EXPECT_NEAR(moved, 2.0, 1e-9);
    EXPECT_NEAR(p->CalculateLength(0.7, 0.2), 5.0, 1e-9);  // order does not matter
}

TEST_F(PathTest, DegeneratePathsAnswerWithoutFaults) {
    SplinePath* empty = MakePath(*eng, {});
    EXPECT_EQ(empty->length(), 0.0);
    // With no length to move along, Travel hands back the fraction it was given.
    EXPECT_EQ(empty->Travel(0.3, 5.0), 0.3);
    EXPECT_EQ(empty->GetPointFraction(3), 0.0);
    (void)empty->Evaluate(0.5);
    (void)empty->GetPointSample(0);
    SplinePath* one = MakePath(*eng, {{1, 2, 3}});
    EXPECT_LT(glm::length(one->EvaluatePosition(0.7) - Vector3(1, 2, 3)), 1e-6f);
    SplinePath* same = MakePath(*eng, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(same->length(), 0.0);
    // Coincident points offer no direction, yet the sample must still carry a unit forward vector.
    EXPECT_NEAR(glm::length(same->Evaluate(0.5).forward), 1.0f, 1e-5f);
    // A repeated point in the middle of a curve stays finite.
    SplinePath* dup = MakePath(*eng, {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 5}});
    const SplineSample s = dup->Evaluate(0.5);
    EXPECT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.forward.x));
    EXPECT_NEAR(dup->length(), DenseLength(*dup, 0.0, 1.0), 1e-3 * dup->length());
}

TEST_F(PathTest, VerticalTangentStillGivesAnOrthonormalFrame) {
    // The tangent is parallel to the world up axis, where a cross product of the two is zero and
    // cannot supply a side vector.
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {0, 10, 0}}, false, SplineType::Linear);
    const SplineSample s = p->Evaluate(0.5);
    EXPECT_LT(glm::length(s.forward - Vector3(0, 1, 0)), 1e-5f);
    EXPECT_NEAR(glm::length(s.up), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(s.up, s.forward), 0.0f, 1e-5f);
}
