/*
 * Holds a body's settings and gathers what code asks of it between fixed steps. Forces either
 * change the velocities at once or add up in pending sums, and moves are kept as a target pose for
 * the step. Enabling registers the body with its engine's world; disabling or destroying it takes
 * it out again.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

PL_REGISTER_COMPONENT(Rigidbody);

// Pending forces, move targets and the world and node pointers keep their defaults, so a copy
// never shares the original's registration.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      constraints(o.constraints),
      velocity(o.velocity),
      angularVelocity(o.angularVelocity),
      isKinematic_(o.isKinematic_) {}

Rigidbody::~Rigidbody() {
    if (world_)
        world_->Remove(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    if (world_)
        world_->Changed(this, true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_)
        return;
    // The floor keeps a zero mass from dividing by zero and a negative one from reversing the
    // force.
    const float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            // Kept as an acceleration, so both modes share one sum: a force of 10 on a mass of 2
            // adds 5.
            pendingForce_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (isKinematic_)
        return;
    AddForce(force, mode);
    // A force of (0, 2, 0) applied at (1, 0, 0) from the centre gives a torque of (0, 0, 2); one
    // through the centre gives none.
    AddTorque(glm::cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_)
        return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingSpin_ += torque;
            break;
        case ForceMode::Impulse:
            pendingTorqueImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return world_ ? world_->CenterOfMass(*this) : transform()->position();
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Without a node the pose is set directly. Past this check the code counts on world_ being set
    // whenever node_ is.
    if (!node_) {
        transform()->SetPosition(p);
        return;
    }
    hasMovePosition_ = true;
    movePosition_ = p;
    world_->Changed(this, false);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!node_) {
        transform()->SetRotation(q);
        return;
    }
    hasMoveRotation_ = true;
    moveRotation_ = glm::normalize(q);
    world_->Changed(this, false);
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::OnEnable() {
    if (Engine* e = gameObject()->engine())
        PhysicsWorld::Of(*e).Add(this);
}

void Rigidbody::OnDisable() {
    // A move still waiting is dropped, so it cannot shift the body after it is enabled again.
    hasMovePosition_ = hasMoveRotation_ = false;
    if (world_)
        world_->Remove(this);
}

}  // namespace engine
