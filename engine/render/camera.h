#pragma once
// A perspective (or orthographic) camera looking along its transform's +Z with +Y up. Screen
// points are pixels with the origin at the bottom left and z the distance in front of the camera
// along its forward axis; viewport points use 0..1 in x and y instead of pixels. The aspect ratio
// follows the engine's screen size unless set.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/frustum.h"
#include "engine/render/ray.h"
#include "engine/render/render_listing.h"

namespace engine {

enum class CameraClearFlags : std::uint8_t { Skybox, SolidColor, Depth, Nothing };
PL_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

class Camera : public Component {
    PL_COMPONENT(Camera, Component, "engine.Camera")
    PL_FIELDS(Camera, PL_FIELD(fieldOfView), PL_FIELD(nearClipPlane), PL_FIELD(farClipPlane),
              PL_FIELD(orthographic), PL_FIELD(orthographicSize), PL_FIELD(aspectOverride),
              PL_FIELD(depth), PL_FIELD(cullingMask), PL_FIELD(clearFlags),
              PL_FIELD(backgroundColor, FieldAs::Color))
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, world units
    float aspectOverride = 0.0f;    // width / height; 0: from the screen size
    float depth = 0.0f;             // lower draws first
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first enabled camera tagged "MainCamera" of the current engine, or null.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World to camera space, in the GL convention (the camera looks down -Z there).
    Matrix4 worldToCameraMatrix() const;
    // GL clip space, depth -w..w.
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    Frustum frustum() const { return Frustum(viewProjectionMatrix()); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // z is the distance in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point; z of the point is ignored.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const {
        return ScreenPointToRay(Vector3(screen, 0));
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    RenderListing listing_;
};

}  // namespace engine
