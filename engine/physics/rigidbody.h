#pragma once
// A rigid body: the object's transform is driven by the physics world (dynamic) or drives it
// (kinematic). Settings are plain fields, read by the world before every fixed step of a dynamic
// body; whether it is kinematic changes how the world builds it, so that one has a setter.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct PhysicsNode;
struct PhysicsWorldImpl;
}  // namespace detail

enum class ForceMode : std::uint8_t {
    Force,           // mass-scaled, spread over the next step
    Acceleration,    // ignores mass, spread over the next step
    Impulse,         // mass-scaled, at once
    VelocityChange,  // ignores mass, at once
};

// Per world axis. Values are bit flags and combine with |.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

PL_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ,
        FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation,
        FreezeAll)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

class Rigidbody final : public Component {
    PL_COMPONENT(Rigidbody, Component, "Engine.Rigidbody")
    PL_FIELDS(Rigidbody, PL_FIELD(mass), PL_FIELD(drag), PL_FIELD(angularDrag),
              PL_FIELD(useGravity), PL_FIELD_NAMED(isKinematic_, "isKinematic"),
              PL_FIELD(constraints), PL_FIELD(velocity), PL_FIELD(angularVelocity))
public:
    Rigidbody() = default;
    // Copies settings and motion; the copy joins a world only when it is enabled in a scene.
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;  // linear velocity decays as exp(-drag * t)
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved by its transform, pushes dynamic bodies, ignores forces.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity{0.0f};         // world units per second
    Vector3 angularVelocity{0.0f};  // radians per second, world axes

    // Kinematic bodies ignore forces. Impulse and VelocityChange change `velocity` at once;
    // Force and Acceleration act during the next fixed step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force at a world point also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // World-axis torque. VelocityChange and Acceleration ignore the inertia; Impulse and Force
    // go through it, so they show in `angularVelocity` after the next step.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body to the pose during the next fixed step (kinematic bodies push what they
    // meet on the way); outside a physics world it sets the transform at once.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 position() const;
    Quaternion rotation() const;
    // The centre of the body's collider (the first one enabled), else its position.
    Vector3 worldCenterOfMass() const;
    // In a physics world now (enabled on an active object).
    bool inWorld() const { return node_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::PhysicsWorldImpl;

    bool isKinematic_ = false;
    Vector3 pendingForce_{0.0f};   // force / mass + acceleration, applied over the next step
    Vector3 pendingSpin_{0.0f};    // angular acceleration, applied over the next step
    Vector3 pendingTorque_{0.0f};  // torque over the next step, through the inertia
    Vector3 pendingTorqueImpulse_{0.0f};
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.0f};
    Quaternion moveRotation_{1, 0, 0, 0};
    PhysicsWorld* world_ = nullptr;
    detail::PhysicsNode* node_ = nullptr;
};

}  // namespace engine
