/*
 * Converts between world, viewport and screen points for a camera, and lists it with the render
 * world while enabled. World points pass through worldToCameraMatrix and projectionMatrix to
 * viewport space; the screen variants only scale by the pixel size. The way back uses no matrix:
 * it rebuilds the point from field of view, aspect and distance, so both directions must keep the
 * same conventions. Rays build on that way back.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/dmath.h"
#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

PL_REGISTER_COMPONENT(Camera);

namespace {

// The object's own engine wins; the fallback can still be null, so callers check.
Engine* EngineOf(const Component& c) {
    if (GameObject* go = c.gameObject(); go && go->engine())
        return go->engine();
    return Engine::CurrentOrNull();
}

}  // namespace

Camera::~Camera() {
    // Covers destruction while still listed, so the world is not left pointing at a dead camera.
    if (listing_.world)
        listing_.world->Remove(this);
}

Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Current();
    return world ? world->mainCamera() : nullptr;
}

int Camera::pixelWidth() const {
    const Engine* e = EngineOf(*this);
    // At least 1, so a zero screen size cannot make aspect() or ScreenToViewportPoint divide by
    // zero.
    return e ? std::max(e->screenWidth(), 1) : EngineConfig{}.screenWidth;
}

int Camera::pixelHeight() const {
    const Engine* e = EngineOf(*this);
    return e ? std::max(e->screenHeight(), 1) : EngineConfig{}.screenHeight;
}

float Camera::aspect() const {
    if (aspectOverride > 0.0f)
        return aspectOverride;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const Vector3 pos = t ? t->position() : Vector3(0.0f);
    const Quaternion rot = t ? t->rotation() : math::Identity();
    // Inverse of the rigid camera pose (scale ignored), then Z flipped: GL cameras look down -Z.
    Matrix4 inv = glm::mat4_cast(glm::conjugate(rot));
    // Translation acts first, then the inverse rotation. An unrotated camera at z = -10 sees the
    // world origin at z = 10, which the flip below turns into -10.
    inv = inv * glm::translate(Matrix4(1.0f), -pos);
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * inv;
}

Matrix4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return engine::math::Perspective(fieldOfView * math::kDeg2Rad, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // A point in the camera's own plane has no projection; keep the result finite.
    float w = clip.w;
    if (std::abs(w) < 1e-20f)
        w = w < 0.0f ? -1e-20f : 1e-20f;
    // Maps -1..1 to 0..1. The returned z is negative for a point behind the camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float a = aspect();
    // In perspective the half height grows with distance: 60 degrees at z = 10 gives tan(30) * 10,
    // about 5.77.
    const float halfH = orthographic
                            ? orthographicSize
                            : engine::dmath::tan(fieldOfView * 0.5f * math::kDeg2Rad) * v.z;
    const Vector3 local((2.0f * v.x - 1.0f) * halfH * a, (2.0f * v.y - 1.0f) * halfH, v.z);
    const Transform* t = transform();
    if (!t)
        return local;
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 onNear = ViewportToWorldPoint(Vector3(v.x, v.y, nearClipPlane));
    const Transform* t = transform();
    if (orthographic || !t)
        return Ray(onNear, t ? t->forward() : math::kForward);
    // Starts on the near plane and points away from the eye, so nearClipPlane must not be zero or
    // the direction vanishes.
    return Ray(onNear, onNear - t->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() {
    // No fallback to the current engine here: without an engine of its own, the object's camera
    // stays unlisted.
    if (GameObject* go = gameObject(); go && go->engine())
        RenderWorld::Of(*go->engine()).Add(this);
}

void Camera::OnDisable() {
    if (listing_.world)
        listing_.world->Remove(this);
}

}  // namespace engine
