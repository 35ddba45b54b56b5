#pragma once
// Holds its object at a fraction of a path, turned like the path there plus a rotation offset.
// While enabled it puts the object back whenever it, the path or the settings changed.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_sample.h"

namespace engine::splines {

class SplinePath;

class SplinePositioner : public Component {
    PL_COMPONENT(SplinePositioner, Component, "engine.splines.SplinePositioner")
    PL_FIELDS(SplinePositioner, PL_FIELD(spline), PL_FIELD(fraction), PL_FIELD(rotationOffset),
              PL_FIELD(applyPosition), PL_FIELD(applyRotation))
public:
    Ref<SplinePath> spline;
    double fraction = 0.0;         // path fraction
    Vector3 rotationOffset{0.0f};  // Euler degrees after the path's rotation
    bool applyPosition = true;
    bool applyRotation = true;

    void SetPath(SplinePath* path);
    SplinePath* GetPath() const { return spline.get(); }
    void SetFraction(double f);
    double GetFraction() const { return fraction; }
    void SetRotationOffset(const Vector3& eulerDegrees);
    // Places the object now.
    void Apply();
    const SplineSample& result() const { return result_; }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    bool Changed() const;
    bool PlacementStands(const Transform& t, bool resampled) const;

    SplineSample result_;
    // What the last placement was made from; unchanged inputs skip the placement, an unchanged
    // path and fraction skip the evaluation.
    ObjectId lastPath_;
    std::uint32_t lastPathVersion_ = 0;
    std::uint32_t lastPathPose_ = 0;
    std::uint32_t lastPose_ = 0;
    double lastFraction_ = -1.0;
    Vector3 lastOffset_{0.0f};
    bool lastApplyPosition_ = false;
    bool lastApplyRotation_ = false;
    // The local pose the last placement left, under which parent and at which parent pose.
    Vector3 lastLocalPosition_{0.0f};
    Quaternion lastLocalRotation_{1, 0, 0, 0};
    ObjectId lastParent_;
    std::uint32_t lastParentPose_ = 0;
    // The world rotation placed from result_ with keptOffset_.
    Quaternion keptRotation_{1, 0, 0, 0};
    Vector3 keptOffset_{0.0f};
    bool rotationKept_ = false;
    bool placed_ = false;
    bool sampled_ = false;  // result_ holds the sample of lastPath_ at lastFraction_
};

}  // namespace engine::splines
