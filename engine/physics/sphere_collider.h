#pragma once
// A sphere; the transform's largest scale axis scales its radius.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
    PL_COMPONENT(SphereCollider, Collider, "Engine.SphereCollider")
    PL_FIELDS(SphereCollider, PL_FIELD_NAMED(radius_, "radius"))
public:
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }

    ShapeDesc shape() const override {
        return {ShapeKind::Sphere, center(), Vector3(radius_, 0.0f, 0.0f), 1};
    }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
