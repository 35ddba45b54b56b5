#pragma once
// The follow camera of the framework: keeps the rig at a world-space offset from its target,
// closing the gap by a share of it every frame after the updates. The rotation is authored and
// never touched. The game layer derives from it to pick the target and to shake on hits.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace Corvane::Framework::Camera {

class CameraManager : public engine::Component {
    PL_COMPONENT(CameraManager, engine::Component, "Corvane.Framework.Camera.CameraManager")
    PL_FIELDS(CameraManager, PL_FIELD(trTarget), PL_FIELD(v3FollowOffset), PL_FIELD(fFollowSpeed),
              PL_FIELD(v3StartPos), PL_FIELD(v3StartEulerAngles), PL_FIELD(bIsFollowing),
              PL_FIELD(camera))
public:
    engine::Ref<engine::Transform> trTarget;
    engine::Vector3 v3FollowOffset{0.0f, 13.5f, -13.0f};
    float fFollowSpeed = 7.5f;  // share of the gap closed per second
    engine::Vector3 v3StartPos{0.0f};
    engine::Vector3 v3StartEulerAngles{0.0f};
    bool bIsFollowing = false;
    // The camera that is shaken; found on creation when not authored.
    engine::Ref<engine::Camera> camera;

    engine::Vector3 GetStartPosition() const { return v3StartPos; }
    engine::Vector3 GetStartEulerAngles() const { return v3StartEulerAngles; }

    void SetFollowTarget(engine::Transform* tr) { trTarget = tr; }
    engine::Transform* GetFollowTarget() const { return trTarget.get(); }

    // Makes the camera rest at the world point `v3`: the offset is taken from the current target
    // when there is one.
    void SetFollowOffset(const engine::Vector3& v3);
    void SetFollowOffsetAbsolute(const engine::Vector3& v3) { v3FollowOffset = v3; }
    engine::Vector3 GetFollowOffset() const { return v3FollowOffset; }

    void SetFollowing(bool b) { bIsFollowing = b; }
    bool IsFollowing() const { return bIsFollowing; }

protected:
    // The empty every-frame and physics steps are left to engine::Component, so the frame loop
    // does not call them; a subclass that needs one overrides it there.
    void OnEnable() override {}
    void OnDisable() override {}
    void OnCreate() override;
    void OnStart() override {}
    void OnLateUpdate() override;
};

}  // namespace Corvane::Framework::Camera
