#pragma once
// Moves its object along a path at a speed in world units per second, stepping in the update,
// fixed update or late update of the frame. Motion is confined to a clip range of the path; the
// follower's fraction (GetFraction, SetFraction, Travel) is a fraction of that range, while the
// sample in result() carries the fraction of the whole path. With the default range 0..1 the
// two are the same.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_sample.h"

namespace engine::splines {

class SplinePath;
class JunctionNode;

enum class WrapMode { Default, Loop, PingPong };
PL_ENUM(WrapMode, Default, Loop, PingPong)
enum class UpdateMethod { Update, FixedUpdate, LateUpdate };
PL_ENUM(UpdateMethod, Update, FixedUpdate, LateUpdate)
// Rigidbody mode moves the transform as well: the physics layer pushes moved transforms to its
// bodies before each step.
enum class PhysicsMode { Transform, Rigidbody };
PL_ENUM(PhysicsMode, Transform, Rigidbody)

// A junction connection passed during one step.
struct PassedJunction {
    Ref<JunctionNode> node;
    int connectionIndex = 0;  // index in the node's connection list
    int pointIndex = 0;       // point on the follower's path
    double fraction = 0.0;    // path fraction of that point
};

class SplineFollower : public Component {
    PL_COMPONENT(SplineFollower, Component, "engine.splines.SplineFollower")
    PL_FIELDS(SplineFollower, PL_FIELD(spline), PL_FIELD(follow), PL_FIELD(followSpeed),
              PL_FIELD(direction), PL_FIELD(wrapMode), PL_FIELD(clipFrom), PL_FIELD(clipTo),
              PL_FIELD(startFraction), PL_FIELD(updateMethod), PL_FIELD(physicsMode),
              PL_FIELD(applyPosition), PL_FIELD(applyRotation), PL_FIELD(faceTravelDirection),
              PL_FIELD(rotationOffset))
public:
    Ref<SplinePath> spline;
    bool follow = true;
    float followSpeed = 1.0f;  // world units per second; negative runs against `direction`
    Direction direction = Direction::Forward;
    WrapMode wrapMode = WrapMode::Default;
    double clipFrom = 0.0;  // clip range as path fractions
    double clipTo = 1.0;
    double startFraction = 0.0;  // clip-range fraction taken on creation
    UpdateMethod updateMethod = UpdateMethod::Update;
    PhysicsMode physicsMode = PhysicsMode::Transform;
    bool applyPosition = true;
    bool applyRotation = true;
    // Turn the object round while it runs backward (direction, or a negative speed), so it faces
    // where it goes.
    bool faceTravelDirection = false;
    Vector3 rotationOffset{0.0f};  // Euler degrees after the path's rotation

    // Raised during a step, in this order: beginning/end reached (as they happened), motion
    // applied, then the junctions passed in travel order. Handlers may set the path and fraction.
    Event<void(double)> onBeginningReached;  // clip-range fraction at the beginning (0)
    Event<void(double)> onEndReached;        // clip-range fraction at the end (1)
    Event<void()> onMotionApplied;
    Event<void(std::span<const PassedJunction>)> onNodesPassed;

    // Sets the path and rebuilds its samples now; keeps the fraction and places the object.
    void SetPath(SplinePath* path);
    SplinePath* GetPath() const;
    // Re-reads the path (after its points changed) and places the object.
    void RebuildImmediate();

    // Position as a clip-range fraction. Setting places the object and fires nothing.
    double GetFraction() const;
    void SetFraction(double fraction);
    // The sample at the current position (world space, path fraction).
    const SplineSample& result() const { return result_; }

    double ClipFraction(double pathFraction) const;
    double UnclipFraction(double clipFraction) const;
    // Clip-range fraction reached after `distance` from `from` in `dir`, stopping at the ends.
    double Travel(double from, double distance, Direction dir) const;
    // World length between two clip-range fractions.
    double CalculateLength(double from, double to) const;

    // Advances `distance` world units along the direction, with wrapping and notifications.
    void Move(double distance);
    // One step of `seconds` at the follow speed (what the frame callbacks do).
    void Step(float seconds);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    static constexpr int kMaxLegs = 8;
    struct Reached {
        bool end;
        double fraction;
    };

    void ClipBounds(double& lo, double& hi) const;
    void Place();
    void CollectJunctions(const SplinePath& path, double from, double to, Direction dir);

    double position_ = 0.0;  // path fraction
    SplineSample result_;
    std::vector<PassedJunction> passed_;
    Reached reached_[kMaxLegs] = {};
    int reachedCount_ = 0;
};

}  // namespace engine::splines
