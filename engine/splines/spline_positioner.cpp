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
    // The object's own pose counts as an input, so moving it from elsewhere makes the next update
    // put it back.
    return !placed_ || lastPath_ != path->id() || lastPathVersion_ != path->geometryVersion() ||
           (pt && lastPathPose_ != pt->poseVersion()) || (t && lastPose_ != t->poseVersion()) ||
           lastFraction_ != fraction || lastOffset_ != rotationOffset ||
           lastApplyPosition_ != applyPosition || lastApplyRotation_ != applyRotation;
}

// The placement is a function of the sample, the settings and the parent's pose alone (and of
// the own local position under a parent scaled to nothing): when none of them moved and the
// object still has the local pose it was left with, writing it again would change nothing. A
// tween growing the object's scale moves its pose every frame and must not cost a placement.
bool SplinePositioner::PlacementStands(const Transform& t, bool resampled) const {
    if (!placed_ || resampled || lastOffset_ != rotationOffset ||
        lastApplyPosition_ != applyPosition || lastApplyRotation_ != applyRotation ||
        t.localPosition() != lastLocalPosition_ || t.localRotation() != lastLocalRotation_)
        return false;
    const Transform* parent = t.parent();
    if (!parent)
        return !lastParent_.valid();
    return lastParent_ == parent->id() && lastParentPose_ == parent->poseVersion() &&
           math::CollapsedAxes(parent->localToWorld()) == 0;
}

void SplinePositioner::Apply() {
    const SplinePath* path = spline.get();
    if (!path)
        return;
    // The sample depends on the path and the fraction alone: an object moved off its place
    // (or new settings) is put back from the cached sample.
    const std::uint32_t pathPose = path->transform() ? path->transform()->poseVersion() : 0;
    bool resampled = false;
    if (!sampled_ || lastPath_ != path->id() || lastPathVersion_ != path->geometryVersion() ||
        lastPathPose_ != pathPose || lastFraction_ != fraction) {
        path->Evaluate(fraction, result_);
        sampled_ = true;
        resampled = true;
    }
    Transform* t = transform();
    if (t && !PlacementStands(*t, resampled)) {
        // The turn depends on the sample and the offset alone: an object put back again and
        // again (a tween fighting the placement) reuses it.
        if (resampled || !rotationKept_ || keptOffset_ != rotationOffset) {
            keptRotation_ = result_.rotation();
            if (rotationOffset != Vector3(0.0f))
                keptRotation_ = keptRotation_ * math::Euler(rotationOffset);
            keptOffset_ = rotationOffset;
            rotationKept_ = true;
        }
        const Quaternion& rot = keptRotation_;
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
    if (t) {
        const Transform* parent = t->parent();
        lastLocalPosition_ = t->localPosition();
        lastLocalRotation_ = t->localRotation();
        lastParent_ = parent ? parent->id() : ObjectId{};
        lastParentPose_ = parent ? parent->poseVersion() : 0;
    }
    lastFraction_ = fraction;
    lastOffset_ = rotationOffset;
    lastApplyPosition_ = applyPosition;
    lastApplyRotation_ = applyRotation;
}

}  // namespace engine::splines
