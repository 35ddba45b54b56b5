// Distances between the cores of convex shapes (points, segments, boxes), against cases worked by
// hand and against a dense sampling of the same distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

#include "engine/physics/core_overlap.h"

using namespace engine;
using namespace engine::detail;

namespace {

// One worked case: a segment from p to q, a box centred on the origin that reaches half along each
// axis to either side, and the plain, unsquared distance expected between them. The name doubles
// as the test's suffix and as its printed value, so it has to be unique and made of characters
// gtest accepts in a test name.
struct SegmentBoxCase {
    const char* name;
    Vector3 p;
    Vector3 q;
    Vector3 half;
    float distance;
};
// gtest finds this overload through the argument's type and prints the case name on a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const SegmentBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class SegmentBox : public testing::TestWithParam<SegmentBoxCase> {};

// The root is taken before comparing, so the tolerance is in units of distance. Swapping the ends
// must not change the result.
TEST_P(SegmentBox, DistanceIsTheWorkedOne) {
    const SegmentBoxCase& c = GetParam();
    EXPECT_NEAR(std::sqrt(SegmentBoxDistanceSquared(c.p, c.q, c.half)), c.distance, 1e-5f);
    EXPECT_NEAR(std::sqrt(SegmentBoxDistanceSquared(c.q, c.p, c.half)), c.distance, 1e-5f)
        << "either end first";
}

// MissesACorner, worked: the segment comes nearest at its midpoint (1.5, 1.5, 2), which is 0.5,
// 0.5 and 1 beyond the box, giving sqrt(1.5). FlatBox has no height, so the end at y = 1 is 1
// away.
INSTANTIATE_TEST_SUITE_P(
    Cores, SegmentBox,
    testing::Values(
        SegmentBoxCase{"InsideWhole", {-0.2f, 0, 0}, {0.2f, 0.1f, 0}, {1, 1, 1}, 0.0f},
        SegmentBoxCase{
            "CrossesThroughWithBothEndsOutside", {-5, 0.5f, 0}, {5, 0.5f, 0}, {1, 1, 1}, 0.0f},
        SegmentBoxCase{"ParallelToAFace", {-3, 2, 0}, {3, 2, 0}, {1, 1, 1}, 1.0f},
        SegmentBoxCase{"EndNearestAFace", {3, 0, 0}, {6, 0, 0}, {1, 1, 1}, 2.0f},
        SegmentBoxCase{"CutsACorner", {2, -1, 0}, {-1, 2, 0}, {1, 1, 1}, 0.0f},
        SegmentBoxCase{
            "MissesACorner", {3, 0, 2}, {0, 3, 2}, {1, 1, 1}, std::sqrt(0.5f * 0.5f * 2.0f + 1.0f)},
        SegmentBoxCase{"Point", {2, 2, 2}, {2, 2, 2}, {1, 1, 1}, std::sqrt(3.0f)},
        SegmentBoxCase{"FlatBox", {0, 1, 0}, {0, 3, 0}, {1, 0, 1}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cores, SegmentsAtTheirClosestPoints) {
    // Crossing at right angles one unit apart.
    EXPECT_NEAR(SegmentSegmentDistanceSquared({-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}), 1.0f,
                1e-6f);
    // Parallel and overlapping, and parallel end to end.
    EXPECT_NEAR(SegmentSegmentDistanceSquared({0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {3, 2, 0}), 4.0f,
                1e-6f);
    // On one line, the gap runs from x = 1 to x = 3, so 2 squared is 4.
    EXPECT_NEAR(SegmentSegmentDistanceSquared({0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}), 4.0f,
                1e-6f);
    // A point against a segment, and two points.
    EXPECT_NEAR(SegmentSegmentDistanceSquared({5, 1, 0}, {5, 1, 0}, {0, 0, 0}, {2, 0, 0}), 10.0f,
                1e-5f);
    EXPECT_NEAR(SegmentSegmentDistanceSquared({1, 2, 3}, {1, 2, 3}, {1, 2, 5}, {1, 2, 5}), 4.0f,
                1e-6f);
}

// Dense samples along the segments give an upper bound within a sample spacing of the truth.
TEST(Cores, AgreeWithSampledDistances) {
    // The fixed seed repeats the same trials on every run of a given build, so the trial number in
    // a failure message is enough to find the case again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.5f);
    auto point = [&] { return Vector3(coord(rng), coord(rng), coord(rng)); };
    constexpr int kSamples = 400;
    for (int trial = 0; trial < 300; ++trial) {
        const Vector3 p = point();
        // Every tenth trial collapses the segment to a point, and every seventh does so for the
        // second segment below; at trials such as 0 and 70 both are points.
        const Vector3 q = trial % 10 == 0 ? p : point();
        const Vector3 half(size(rng), size(rng), size(rng));
        float sampled = 1e30f;
        for (int i = 0; i <= kSamples; ++i)
            sampled = std::min(sampled, std::sqrt(PointBoxDistanceSquared(
                                            glm::mix(p, q, float(i) / kSamples), half)));
        const float exact = std::sqrt(SegmentBoxDistanceSquared(p, q, half));
        const float spacing = glm::length(q - p) / kSamples;
        // The true minimum cannot exceed the distance at any one sample; the 1e-4 only absorbs
        // float rounding.
        ASSERT_LE(exact, sampled + 1e-4f) << "trial " << trial;
        // Distance changes no faster than the point moves, and some sample lies within half a
        // spacing of the closest point. For a collapsed segment the spacing is 0, so both values
        // must agree to 1e-4.
        ASSERT_GE(exact, sampled - spacing - 1e-4f) << "trial " << trial;

        const Vector3 r = point();
        const Vector3 s = trial % 7 == 0 ? r : point();
        float sampledPair = 1e30f;
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 60; ++j)
                sampledPair = std::min(sampledPair, glm::length(glm::mix(p, q, float(i) / 60) -
                                                                glm::mix(r, s, float(j) / 60)));
        const float exactPair = std::sqrt(SegmentSegmentDistanceSquared(p, q, r, s));
        // Both closest points can fall between samples, so the steps of the two segments add up.
        const float pairSpacing = (glm::length(q - p) + glm::length(s - r)) / 60;
        ASSERT_LE(exactPair, sampledPair + 1e-4f) << "trial " << trial;
        ASSERT_GE(exactPair, sampledPair - pairSpacing - 1e-4f) << "trial " << trial;
    }
}

TEST(Cores, BoxesAgainstBoxesAreLeftToTheDistanceSearch) {
    ConvexCore box;
    box.kind = ConvexCore::Kind::Box;
    box.half = Vector3(1.0f);
    float d2 = -1.0f;
    // False means the pair has no direct answer here, so d2 is not checked; the calls below assert
    // true before reading it.
    EXPECT_FALSE(CoreDistanceSquared(box, box, d2));
    ConvexCore capsule;
    capsule.kind = ConvexCore::Kind::Segment;
    capsule.a = Vector3(3, -1, 0);
    capsule.b = Vector3(3, 1, 0);
    ASSERT_TRUE(CoreDistanceSquared(capsule, box, d2));
    EXPECT_NEAR(d2, 4.0f, 1e-6f);
    // A turned box: its axes carry the point into its frame.
    box.axes = glm::mat3(Vector3(0, 0, -1), Vector3(0, 1, 0), Vector3(1, 0, 0));
    // The box's local z now lies along world x, so it reaches x = 2 and the capsule's segment at x
    // = 3 is 1 away. Were the axes ignored, the half size of 0.5 would leave a gap of 2.5, or 6.25
    // squared.
    box.half = Vector3(0.5f, 1.0f, 2.0f);
    ASSERT_TRUE(CoreDistanceSquared(capsule, box, d2));
    EXPECT_NEAR(d2, 1.0f, 1e-6f);
}

}  // namespace
