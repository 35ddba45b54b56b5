#pragma once
// Overlap of convex shapes in the physics library's own model: every shape is a core (a point for
// a sphere, a segment for a capsule, a box shrunk by its margin for a box) grown by a margin in
// every direction, so two shapes meet when their cores are closer than their two margins.
// Triggers only need to know whether they meet; these tests answer that directly.
#include <cstdint>

#include <glm/mat3x3.hpp>

#include "engine/core/math.h"

namespace engine::detail {

struct ConvexCore {
    enum class Kind : std::uint8_t { Point, Segment, Box };
    Kind kind = Kind::Point;
    Vector3 a{0.0f};  // the point, or the segment's first end (world)
    Vector3 b{0.0f};  // the segment's second end (world)
    Vector3 center{0.0f};
    glm::mat3 axes{1.0f};  // a box's axes as columns (world, orthonormal)
    Vector3 half{0.0f};    // a box core's half extents
    float margin = 0.0f;
};

// Squared distance between two cores, for every pair of kinds except box and box (which the
// physics library's own distance search answers): returns false for that pair.
bool CoreDistanceSquared(const ConvexCore& x, const ConvexCore& y, float& out);

// Squared distance from a point, or from a segment, to a box centred at the origin with the
// given half extents (both in the box's frame).
float PointBoxDistanceSquared(const Vector3& p, const Vector3& half);
float SegmentBoxDistanceSquared(const Vector3& p, const Vector3& q, const Vector3& half);
float SegmentSegmentDistanceSquared(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                                    const Vector3& q2);

}  // namespace engine::detail
