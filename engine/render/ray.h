#pragma once
// A half line: origin and unit direction.
#include "engine/core/math.h"

namespace engine {

struct Ray {
    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : origin(origin), direction(math::Normalized(direction)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
