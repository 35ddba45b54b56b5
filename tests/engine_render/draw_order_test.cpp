// Opaque draws: plain before liquid, nearest first within each, listing order on ties; plain
// draws of one mesh and submesh gather into a run placed by its nearest member.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_order.h"
#include "engine/render/mesh.h"

using namespace engine;

namespace {

TEST(DrawOrder, DepthIsTheDistanceInFrontOfTheCamera) {
    // A camera at (0, 0, -10) looking down +z (view-space -z is forward).
    const Matrix4 view = glm::lookAt(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    struct Case {
        Vector3 point;
        float depth;
    };
    const Case cases[] = {
        {{0, 0, 0}, 10.0f},   {{5, 3, 0}, 10.0f},  {{0, 0, -10}, 0.0f},
        {{0, 0, -12}, -2.0f}, {{0, 0, 20}, 30.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ViewDepth(view, c.point), c.depth, 1e-4f)
            << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST(DrawOrder, PlainFrontToBackThenLiquidFrontToBack) {
    // order, depth, pass; listed in the view's order.
    std::vector<DrawItem> items = {
        {nullptr, 0, 0, 30.0f, 0}, {nullptr, 0, 1, 5.0f, 1}, {nullptr, 0, 2, 12.0f, 0},
        {nullptr, 0, 3, 12.0f, 0}, {nullptr, 0, 4, 2.0f, 1}, {nullptr, 0, 5, -1.0f, 0},
        {nullptr, 0, 6, 12.0f, 0},
    };
    SortIntoRuns(items);
    const std::uint32_t expected[] = {5, 2, 3, 6, 0, 4, 1};
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, expected[i]) << "at " << i;
}

TEST(DrawOrder, PlainCopiesOfAMeshGatherBehindTheNearest) {
    const Mesh a("a"), b("b");
    struct Row {
        float depth;
        std::uint8_t pass;
        const Mesh* mesh;
        std::uint32_t submesh;
    };
    // Listed in this order; the one without a mesh and the liquid one join no run.
    const Row rows[] = {
        {30.0f, 0, &a, 0}, {5.0f, 0, &b, 0},      {12.0f, 0, &a, 0}, {2.0f, 1, &a, 0},
        {20.0f, 0, &b, 1}, {8.0f, 0, nullptr, 0}, {25.0f, 0, &b, 0}, {1.0f, 1, &a, 0},
    };
    std::vector<DrawItem> items;
    for (std::uint32_t i = 0; i < std::size(rows); ++i)
        items.push_back(
            {nullptr, 0, i, rows[i].depth, rows[i].pass, rows[i].mesh, rows[i].submesh, 0.0f});
    SortIntoRuns(items);
    const std::uint32_t expected[] = {1, 6, 5, 2, 0, 4, 7, 3};
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, expected[i]) << "at " << i;
    // Runs: b/0 twice, then each alone but a/0 twice; liquid never runs together.
    EXPECT_TRUE(SameRun(items[0], items[1]));
    EXPECT_FALSE(SameRun(items[1], items[2]));
    EXPECT_TRUE(SameRun(items[3], items[4]));
    EXPECT_FALSE(SameRun(items[4], items[5]));
    EXPECT_FALSE(SameRun(items[6], items[7]));
}

TEST(DrawOrder, OnlyWhatIsScaledToNothingOnTwoAxesCoversNothing) {
    struct Case {
        Vector3 scale;
        bool nothing;
    };
    const Case cases[] = {
        {{1, 1, 1}, false}, {{1, 0, 1}, false},  // flattened: still a face to see
        {{0, 0, 1}, true},  {{0, 0, 0}, true},  {{1e-7f, 1e-7f, 2}, true},
    };
    for (const Case& c : cases) {
        const Matrix4 m = glm::scale(
            glm::rotate(glm::translate(Matrix4(1.0f), Vector3(3, 1, 2)), 0.7f, Vector3(0, 1, 0)),
            c.scale);
        EXPECT_EQ(CoversNothing(m), c.nothing) << c.scale.x << "," << c.scale.y << "," << c.scale.z;
    }
}

}  // namespace
