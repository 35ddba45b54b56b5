/*
 * Holds a capsule's radius, full height and axis, and hands them to the physics code through
 * shape(). Each setter stores its value first and then calls ShapeChanged, so the world is told
 * after the field is current.
 */
#pragma once
// A capsule along one local axis; `height` is the full length including both caps.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    PL_COMPONENT(CapsuleCollider, Collider, "Engine.CapsuleCollider")
    PL_FIELDS(CapsuleCollider, PL_FIELD_NAMED(radius_, "radius"), PL_FIELD_NAMED(height_, "height"),
              PL_FIELD_NAMED(direction_, "direction"))
public:
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    // 0 x, 1 y, 2 z
    int direction() const { return direction_; }
    void SetDirection(int axis) {
        direction_ = axis;
        ShapeChanged();
    }

    ShapeDesc shape() const override {
        // Radius travels in size.x and height in size.y, the layout ScaleShape reads; z is unused
        // for capsules.
        return {ShapeKind::Capsule, center(), Vector3(radius_, height_, 0.0f), direction_};
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
