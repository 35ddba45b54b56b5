#pragma once
// Base of the collider components. A collider with a Rigidbody on the same object moves with
// that body; one without is static (it may still be moved by code, and follows its transform).
// Shape fields are set through setters, which tell the physics world: a step looks only at the
// objects that moved or changed, and a change counts from the next step or SyncTransforms().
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
    PL_FIELDS(Collider, PL_FIELD_NAMED(center_, "center"), PL_FIELD_NAMED(isTrigger_, "isTrigger"))
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    // A trigger reports contacts (OnTriggerEnter) and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    virtual ShapeDesc shape() const = 0;
    // The enabled rigid body on this object, if any.
    Rigidbody* attachedRigidbody() const;
    // In a physics world now (enabled on an active object).
    bool inWorld() const { return part_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // A shape field of the subclass changed: the world rebuilds the shape at its next sync.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsWorldImpl;
    Vector3 center_{0.0f};
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsPart* part_ = nullptr;
};

}  // namespace engine
