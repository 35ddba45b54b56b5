#pragma once
// An axis-aligned box in the object's local space.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
    PL_COMPONENT(BoxCollider, Collider, "Engine.BoxCollider")
    PL_FIELDS(BoxCollider, PL_FIELD(size))
public:
    Vector3 size{1.0f};  // full edge lengths, local space

    ShapeDesc shape() const override { return {ShapeKind::Box, center, size, 1}; }
};

}  // namespace engine
