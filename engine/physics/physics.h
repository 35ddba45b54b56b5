#pragma once
// Queries and settings of the current engine's physics world.
#include <cstdint>
#include <span>

#include "engine/core/math.h"

namespace engine {

class Collider;

class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // See PhysicsWorld::OverlapSphere: returns the number of colliders written to the buffer.
    static int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                             std::uint32_t layerMask = kAllLayers);
    static int OverlapSphere(const Vector3& center, float radius, Collider** results, int capacity,
                             std::uint32_t layerMask = kAllLayers);

    static void SyncTransforms();
};

}  // namespace engine
