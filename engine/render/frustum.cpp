/*
 * Extracts six planes from a view-projection matrix and tests boxes and points against them,
 * stopping at the first plane that has the shape wholly outside.
 */
#include "engine/render/frustum.h"

namespace engine {

Frustum::Frustum(const Matrix4& m) {
    // Rows of the column-major matrix (Gribb and Hartmann).
    auto row = [&m](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing w along with the normal turns the plane value into a true distance.
    for (Vector4& p : planes_) {
        float len = glm::length(Vector3(p));
        if (len > 0.0f)
            p /= len;
    }
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes_) {
        Vector3 n(p);
        // The box's reach along the normal: extents (1, 2, 3) with n = (0, 0, -1) give 3.
        float radius = glm::dot(b.extents, glm::abs(n));
        if (glm::dot(n, b.center) + p.w < -radius)
            return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Vector4& p : planes_)
        if (glm::dot(Vector3(p), point) + p.w < 0.0f)
            return false;
    return true;
}

}  // namespace engine
