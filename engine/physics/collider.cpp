#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

PL_REGISTER_COMPONENT(Collider);

Collider::Collider(const Collider& o) : Component(o), center(o.center), isTrigger(o.isTrigger) {}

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
