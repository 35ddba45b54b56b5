#pragma once
// Base of the collider components. A collider with a Rigidbody on the same object moves with
// that body; one without is static (it may still be moved by code, and follows its transform).
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsPart;
struct PhysicsWorldImpl;
}  // namespace detail

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// A collider's shape in its object's local space, before the transform's scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0.0f};
    Vector3 size{1.0f};  // box: full size; sphere: x = radius; capsule: x = radius, y = height
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ShapeDesc&) const = default;
};

// A shape's dimensions at its object's scale, as the physics world builds it: box half extents;
// sphere radius in x; capsule radius in x and the length of its straight middle in y, about
// `axis`. Every dimension is kept above a tiny minimum.
struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 dims{0.0f};
    int axis = 1;
};
ScaledShape ScaleShape(const ShapeDesc& d, const Vector3& scale);

class Collider : public Component {
    PL_COMPONENT(Collider, Component, "Engine.Collider")
    PL_FIELDS(Collider, PL_FIELD(center), PL_FIELD(isTrigger))
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    Vector3 center{0.0f};
    // A trigger reports contacts (OnTriggerEnter) and pushes nothing.
    bool isTrigger = false;

    virtual ShapeDesc shape() const = 0;
    // The enabled rigid body on this object, if any.
    Rigidbody* attachedRigidbody() const;
    // In a physics world now (enabled on an active object).
    bool inWorld() const { return part_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsWorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsPart* part_ = nullptr;
};

}  // namespace engine
