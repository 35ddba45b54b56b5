/*
 * Grows, tests and transforms axis-aligned boxes. Growing goes through the min and max corners and
 * back to centre and half extents, while the tests compare centre distances directly.
 */
#include "engine/render/bounds.h"

namespace engine {

void Bounds::SetMinMax(const Vector3& mn, const Vector3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

void Bounds::Encapsulate(const Vector3& p) {
    // A default box is a point at the origin, so growing from one keeps the origin inside.
    SetMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::Encapsulate(const Bounds& o) {
    SetMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 d = glm::abs(o.center - center);
    Vector3 e = extents + o.extents;
    // Touching boxes count as overlapping: centres 3 apart with half extents 1 and 2 give 3 <= 3.
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::Transformed(const Matrix4& m) const {
    Bounds out;
    out.center = Vector3(m * Vector4(center, 1.0f));
    // Each world half extent is the sum of the absolute projections of the local ones.
    for (int axis = 0; axis < 3; ++axis)
        out.extents[axis] = std::abs(m[0][axis]) * extents.x + std::abs(m[1][axis]) * extents.y +
                            std::abs(m[2][axis]) * extents.z;
    return out;
}

}  // namespace engine
