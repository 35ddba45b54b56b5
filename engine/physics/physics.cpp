/*
 * Static front to the current engine's physics world, looked up afresh on each forwarded call, so
 * no state is kept here.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
PhysicsWorld& World() {
    return PhysicsWorld::Of(Engine::Current());
}
}  // namespace

Vector3 Physics::gravity() {
    return World().gravity();
}

void Physics::SetGravity(const Vector3& g) {
    World().SetGravity(g);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                           std::uint32_t layerMask) {
    return World().OverlapSphere(center, radius, results, layerMask);
}

int Physics::OverlapSphere(const Vector3& center, float radius, Collider** results, int capacity,
                           std::uint32_t layerMask) {
    // Must come before the cast, which would turn a capacity of -1 into a huge span.
    if (!results || capacity <= 0)
        return 0;
    return World().OverlapSphere(center, radius,
                                 std::span<Collider*>(results, static_cast<std::size_t>(capacity)),
                                 layerMask);
}

// Brings poses and shapes up to date without a step; pending forces and moves wait for the next
// one.
void Physics::SyncTransforms() {
    World().SyncTransforms();
}

}  // namespace engine
