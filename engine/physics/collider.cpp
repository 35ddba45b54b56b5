/*
 * Ties a collider's lifetime and edits to the PhysicsWorld and converts local shapes to scaled
 * dimensions. Enabling adds the collider to its engine's world; disabling or destroying it removes
 * it. Setters store the value and notify the world only while world_ is set.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PL_REGISTER_COMPONENT(Collider);

ScaledShape ScaleShape(const ShapeDesc& d, const Vector3& scale) {
    constexpr float kMinDimension = 1e-4f;
    // Mirrored (negative) scales count by size alone.
    const Vector3 s = glm::abs(scale);
    ScaledShape out;
    out.kind = d.kind;
    switch (d.kind) {
        case ShapeKind::Box:
            out.dims = glm::max(glm::abs(d.size) * s * 0.5f, Vector3(kMinDimension));
            break;
        case ShapeKind::Sphere:
            out.dims.x = std::max(std::abs(d.size.x) * std::max({s.x, s.y, s.z}), kMinDimension);
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            // The larger scale across the axis widens the radius, keeping the caps round. Radius
            // 0.5 and height 2 along y at scale (1, 3, 2) give r = 1, h = 6 and a middle of 4; a
            // height under 2r leaves a sphere.
            const float radial = axis == 0   ? std::max(s.y, s.z)
                                 : axis == 1 ? std::max(s.x, s.z)
                                             : std::max(s.x, s.y);
            const float r = std::max(std::abs(d.size.x) * radial, kMinDimension);
            const float h = std::abs(d.size.y) * s[axis];
            out.axis = axis;
            out.dims = Vector3(r, std::max(h - 2.0f * r, 0.0f), 0.0f);
            break;
        }
    }
    return out;
}

// world_ and part_ stay null in the copy; sharing them would let its destructor remove the
// original.
Collider::Collider(const Collider& o)
    : Component(o), center_(o.center_), isTrigger_(o.isTrigger_) {}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_)
        return;
    isTrigger_ = trigger;
    // Its pairs, masks and body flags follow from it: the object is built again.
    if (world_)
        world_->Changed(this, true);
}

void Collider::ShapeChanged() {
    if (world_)
        world_->Changed(this, false);
}

Collider::~Collider() {
    if (world_)
        world_->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->inWorld() ? rb : nullptr;
}

void Collider::OnEnable() {
    if (Engine* e = gameObject()->engine())
        PhysicsWorld::Of(*e).Add(this);
}

void Collider::OnDisable() {
    if (world_)
        world_->Remove(this);
}

}  // namespace engine
