/*
 * Eases the camera rig towards its target plus an offset in the late update, once the target has
 * moved for the frame. Nothing moves while following is off or the target is gone.
 */
#include "framework/camera/camera_manager.h"

#include <algorithm>

#include "engine/core/time.h"
#include "framework/game/module_class.h"

namespace Corvane::Framework::Camera {

PL_REGISTER_COMPONENT(CameraManager);
// The motor's CameraManager reference takes the game's direct subclass of this class.
const Game::ModuleClass kModuleClass(Game::ModuleSlot::CameraManager, &CameraManager::StaticType,
                                     Game::ModuleClass::Recognised::GameSubclass);

void CameraManager::OnCreate() {
    // An authored camera wins; otherwise one on this object is preferred to one on a child.
    if (!camera) {
        engine::Camera* found = GetComponent<engine::Camera>();
        if (!found)
            found = GetComponentInChildren<engine::Camera>();
        camera = found;
    }
    v3StartPos = transform()->position();
    v3StartEulerAngles = transform()->localEulerAngles();
}

void CameraManager::SetFollowOffset(const engine::Vector3& v3) {
    engine::Transform* target = trTarget.get();
    v3FollowOffset = target ? v3 - target->position() : v3;
}

void CameraManager::OnLateUpdate() {
    if (!bIsFollowing)
        return;
    engine::Transform* target = trTarget.get();
    if (!target)
        return;
    engine::Transform* self = transform();
    const engine::Vector3 desired = target->position() + v3FollowOffset;
    // At speed 7.5 a 0.02 s frame closes 0.15 of the gap; a 0.2 s frame would give 1.5, and the
    // clamp stops it at the target.
    const float t = std::clamp(fFollowSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 current = self->position();
    self->SetPosition(current + (desired - current) * t);
}

}  // namespace Corvane::Framework::Camera
