#pragma once
// The six planes of a view volume, for culling renderer bounds.
#include <array>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

class Frustum {
public:
    Frustum() = default;
    // From a view-projection matrix with OpenGL clip depth (-w..w).
    explicit Frustum(const Matrix4& viewProjection);

    // Conservative: a box that touches or may touch the volume counts as inside.
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vector3& point) const;

    // Plane i: dot(xyz, p) + w >= 0 inside; order left, right, bottom, top, near, far.
    const std::array<Vector4, 6>& planes() const { return planes_; }

private:
    std::array<Vector4, 6> planes_{};
};

}  // namespace engine
