// Opaque draws: plain before liquid, nearest first within each, listing order on ties.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw_order.h"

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
    SortFrontToBack(items);
    const std::uint32_t expected[] = {5, 2, 3, 6, 0, 4, 1};
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].order, expected[i]) << "at " << i;
}

}  // namespace
