#pragma once
// A sphere; the transform's largest scale axis scales its radius.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
    PL_COMPONENT(SphereCollider, Collider, "Engine.SphereCollider")
    PL_FIELDS(SphereCollider, PL_FIELD(radius))
public:
    float radius = 0.5f;

    ShapeDesc shape() const override {
        return {ShapeKind::Sphere, center, Vector3(radius, 0.0f, 0.0f), 1};
    }
};

}  // namespace engine
