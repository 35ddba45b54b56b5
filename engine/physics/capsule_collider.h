#pragma once
// A capsule along one local axis; `height` is the full length including both caps.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    PL_COMPONENT(CapsuleCollider, Collider, "Engine.CapsuleCollider")
    PL_FIELDS(CapsuleCollider, PL_FIELD(radius), PL_FIELD(height), PL_FIELD(direction))
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    ShapeDesc shape() const override {
        return {ShapeKind::Capsule, center, Vector3(radius, height, 0.0f), direction};
    }
};

}  // namespace engine
