#pragma once
// The physics world of one engine (Bullet, kept behind a pimpl). Made on first use through
// Engine::Extension<PhysicsWorld>() and hooked into the fixed step of the frame:
//   PhysicsStep: push what code moved or changed, step Bullet once, pull dynamic bodies back,
//                find trigger contacts that began;
//   DispatchTriggers: OnTriggerEnter(other) on every component of both objects of each new pair.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct PhysicsWorldImpl;
}  // namespace detail

class PhysicsWorld final : public EngineExtension, public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(Engine& engine) { return engine.Extension<PhysicsWorld>(); }

    // Applies to every body that uses gravity; zero switches gravity off for all.
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Colliders (triggers included) in the world touching the sphere whose object's layer is in
    // `layerMask`. Fills `results` from the front, each collider once, and returns how many it
    // wrote (at most results.size()). Sees transforms, enabling and layers as they are now, and
    // touches only what changed since the last sync; a collider's shape fields (size, radius,
    // centre) set by code count from the next step or SyncTransforms(). Allocates
    // nothing.
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      std::uint32_t layerMask = 0xffffffffu);

    // Makes room for `objects` objects with `colliders` colliders in all in the world at once,
    // so that objects entering later (a level's spawns) take prepared records instead of the
    // heap. Never shrinks.
    void Reserve(std::size_t objects, std::size_t colliders);

    // Pushes membership, shape, pose and body-setting changes to Bullet now. Steps do this
    // themselves; queries push membership and poses only.
    void SyncTransforms();

    // Bullet collision objects in the world (tests look at it to see what left).
    std::size_t ObjectCount() const;
    // Bodies Bullet integrates and solves each step: dynamic ones neither asleep nor parked.
    std::size_t AwakeBodyCount() const;
    // The layers whose objects the collider's Bullet object may meet in the broadphase, from
    // what acts on what (0 when it is not in the world). Pairs outside it are never made.
    std::uint32_t BroadphaseLayers(const Collider& c) const;
    // Whether the broadphase holds a pair of the two colliders now.
    bool Paired(const Collider& a, const Collider& b) const;

    // EngineSystem
    void PhysicsStep(float dt) override;
    void DispatchTriggers() override;
    void OnComponentDestroyed(Component* c) override;
    // Its pairs were chosen by its layer and its components' listeners: rebuilt at the next sync.
    void OnObjectChanged(GameObject* go) override;

    // Where the body's Bullet frame sits: the first collider's centre, else the position.
    Vector3 CenterOfMass(const Rigidbody& rb) const;

    // Called by the components as they are enabled and disabled.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    // Called by the components' setters: a shape field changed (the object is built again when
    // `rebuild`: a trigger flag or a body's kind), or a body was asked to move. Only objects
    // that moved or changed are looked at by a sync.
    void Changed(Collider* c, bool rebuild);
    void Changed(Rigidbody* rb, bool rebuild);

private:
    Engine& engine_;
    std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
