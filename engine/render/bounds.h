#pragma once
// Axis-aligned box (centre and half extents), the shape of mesh and renderer bounds.
#include "engine/core/math.h"

namespace engine {

class Bounds {
public:
    Bounds() = default;
    Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return Bounds((min + max) * 0.5f, max - min);
    }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows to hold the point or box.
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += Vector3(amount * 0.5f); }

    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // The box around this box after an affine transform (exact for the transformed corners).
    Bounds Transformed(const Matrix4& m) const;

    bool operator==(const Bounds&) const = default;

    Vector3 center{0.0f};
    Vector3 extents{0.0f};
};

}  // namespace engine
