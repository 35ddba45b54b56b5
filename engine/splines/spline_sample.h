#pragma once
// What evaluating a path gives back, and the travel direction along it.
#include "engine/content/fields.h"
#include "engine/core/math.h"

namespace engine::splines {

// Travel direction along a path; the values are the signs used in arithmetic.
enum class Direction : int { Backward = -1, Forward = 1 };
PL_ENUM(Direction, Backward, Forward)

inline double Sign(Direction d) {
    return d == Direction::Backward ? -1.0 : 1.0;
}
inline Direction Reversed(Direction d) {
    return d == Direction::Forward ? Direction::Backward : Direction::Forward;
}

// A point of a path in world space (or local space where a function says so). `fraction` is the
// path fraction (0..1, proportional to arc length); `pointIndex` is the control point at or
// before the sample.
struct SplineSample {
    Vector3 position{0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    double fraction = 0.0;
    int pointIndex = 0;

    Vector3 right() const { return math::Normalized(math::Cross(up, forward)); }
    Quaternion rotation() const { return math::LookRotation(forward, up); }
};

}  // namespace engine::splines
