#pragma once
// An axis-aligned box in the object's local space.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
    PL_COMPONENT(BoxCollider, Collider, "Engine.BoxCollider")
    PL_FIELDS(BoxCollider, PL_FIELD_NAMED(size_, "size"))
public:
    // Full edge lengths, local space.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        ShapeChanged();
    }

    ShapeDesc shape() const override { return {ShapeKind::Box, center(), size_, 1}; }

private:
    Vector3 size_{1.0f};
};

}  // namespace engine
