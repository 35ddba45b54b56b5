/*
 * Finds squared distances between points, segments and boxes in closed form, with no iterative
 * search. CoreDistanceSquared picks the test from the two kinds; when one core is a box, the other
 * is first carried into its frame, where the box is centred and axis-aligned. Margins are not read
 * here: the caller compares the result with the square of their sum.
 */
#include "engine/physics/core_overlap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine::detail {

// Only the overshoot past a face counts on each axis, so a point inside or on the box gives 0.
// With half (1,1,1), the point (3,0,-2) gives 4 + 0 + 1 = 5.
float PointBoxDistanceSquared(const Vector3& p, const Vector3& half) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float out = std::abs(p[i]) - half[i];
        if (out > 0.0f)
            d += out * out;
    }
    return d;
}

// The squared distance along the segment is convex and, between the points where the segment
// crosses a face plane of the box, a single quadratic: its least value on each such piece is
// found in closed form.
float SegmentBoxDistanceSquared(const Vector3& p, const Vector3& q, const Vector3& half) {
    const Vector3 d = q - p;
    // Room for both ends plus two face crossings on each of three axes.
    std::array<float, 8> cuts{};
    std::size_t n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f)
            continue;
        for (const float face : {-half[i], half[i]}) {
            const float t = (face - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f)
                cuts[n++] = t;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
    float best = std::min(PointBoxDistanceSquared(p, half), PointBoxDistanceSquared(q, half));
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        if (!(t1 > t0))
            continue;
        // No face is crossed within a piece, so its midpoint tells the side for all of it.
        const float mid = 0.5f * (t0 + t1);
        // On this piece each axis lies wholly below, inside or above the box's slab.
        float num = 0.0f;
        float den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float c = p[i] + d[i] * mid;
            float offset = 0.0f;
            if (c > half[i])
                offset = p[i] - half[i];
            else if (c < -half[i])
                offset = p[i] + half[i];
            else
                continue;
            num += offset * d[i];
            den += d[i] * d[i];
        }
        // The distance is constant on this piece, so the segment's ends or the neighbouring pieces
        // cover it.
        if (den <= 0.0f)
            continue;
        // Minimum of the summed (offset + d*t)^2, held to the piece where that formula applies.
        // From (0,4,0) to (4,0,0) with half 1, the piece 0.25..0.75 has num -16 and den 32: t =
        // 0.5, squared distance 2.
        const float t = std::clamp(-num / den, t0, t1);
        best = std::min(best, PointBoxDistanceSquared(p + d * t, half));
    }
    return best;
}

// Closest points of two segments, degenerate ones (points) included.
float SegmentSegmentDistanceSquared(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                                    const Vector3& q2) {
    constexpr float kTiny = 1e-12f;
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        return glm::dot(r, r);
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom nears zero for parallel segments; s = 0 is then a good enough start, as t is
            // solved from it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The best t lies past an end of the second segment: hold it there and solve s again
            // for that end.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vector3 gap = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(gap, gap);
}

namespace {

// The axes are orthonormal, so the transpose is the inverse and lengths are kept.
Vector3 IntoBox(const ConvexCore& box, const Vector3& p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// A point or segment core against a box core.
float AgainstBox(const ConvexCore& c, const ConvexCore& box) {
    const Vector3 a = IntoBox(box, c.a);
    if (c.kind == ConvexCore::Kind::Point)
        return PointBoxDistanceSquared(a, box.half);
    return SegmentBoxDistanceSquared(a, IntoBox(box, c.b), box.half);
}

}  // namespace

// On false, out is left unwritten. A point core passes its position twice, as a zero-length
// segment.
bool CoreDistanceSquared(const ConvexCore& x, const ConvexCore& y, float& out) {
    using Kind = ConvexCore::Kind;
    const bool xBox = x.kind == Kind::Box;
    const bool yBox = y.kind == Kind::Box;
    if (xBox && yBox)
        return false;
    if (xBox)
        out = AgainstBox(y, x);
    else if (yBox)
        out = AgainstBox(x, y);
    else
        out = SegmentSegmentDistanceSquared(x.a, x.kind == Kind::Point ? x.a : x.b, y.a,
                                            y.kind == Kind::Point ? y.a : y.b);
    return true;
}

}  // namespace engine::detail
