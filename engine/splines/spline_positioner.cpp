#include "engine/splines/spline_positioner.h"

#include "engine/core/transform.h"
#include "engine/splines/spline_path.h"

namespace engine::splines {

PL_REGISTER_COMPONENT(SplinePositioner);

void SplinePositioner::SetPath(SplinePath* path) {
    spline = path;
    Apply();
}

void SplinePositioner::SetFraction(double f) {
    fraction = f;
    Apply();
}

void SplinePositioner::SetRotationOffset(const Vector3& eulerDegrees) {
    rotationOffset = eulerDegrees;
    Apply();
}

void SplinePositioner::OnEnable() {
    Apply();
}

void SplinePositioner::OnUpdate() {
    if (Changed())
        Apply();
}

bool SplinePositioner::Changed() const {
    const SplinePath* path = spline.get();
    if (!path)
        return false;
    const Transform* t = transform();
    const Transform* pt = path->transform();
    return !placed_ || lastPath_ != path->id() || lastPathVersion_ != path->geometryVersion() ||
           (pt && lastPathPose_ != pt->poseVersion()) || (t && lastPose_ != t->poseVersion()) ||
           lastFraction_ != fraction || lastOffset_ != rotationOffset ||
           lastApplyPosition_ != applyPosition || lastApplyRotation_ != applyRotation;
}

void SplinePositioner::Apply() {
    const SplinePath* path = spline.get();
    if (!path)
        return;
    // The sample depends on the path and the fraction alone: an object moved off its place
    // (or new settings) is put back from the cached sample.
    const std::uint32_t pathPose = path->transform() ? path->transform()->poseVersion() : 0;
    if (!sampled_ || lastPath_ != path->id() || lastPathVersion_ != path->geometryVersion() ||
        lastPathPose_ != pathPose || lastFraction_ != fraction) {
        path->Evaluate(fraction, result_);
        sampled_ = true;
    }
    Transform* t = transform();
    if (t) {
        Quaternion rot = result_.rotation();
        if (rotationOffset != Vector3(0.0f))
            rot = rot * math::Euler(rotationOffset);
        if (applyPosition && applyRotation)
            t->SetPositionAndRotation(result_.position, rot);
        else if (applyPosition)
            t->SetPosition(result_.position);
        else if (applyRotation)
            t->SetRotation(rot);
    }
    placed_ = true;
    lastPath_ = path->id();
    lastPathVersion_ = path->geometryVersion();
    lastPathPose_ = pathPose;
    lastPose_ = t ? t->poseVersion() : 0;
    lastFraction_ = fraction;
    lastOffset_ = rotationOffset;
    lastApplyPosition_ = applyPosition;
    lastApplyRotation_ = applyRotation;
}

}  // namespace engine::splines
