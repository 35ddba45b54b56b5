#pragma once
// Keeps the 3D text label on the same object readable from the main camera: each frame, after the
// authored pose is restored, the label grows until one line is at least `minScreenHeight` of the
// screen's height (up to `maxScale` times its authored size), and a label cut by a screen edge is
// moved along the camera's right and up axes until it lies `margin` inside. A label seen from
// behind is turned half about its own up axis, so it reads the right way round instead of
// mirrored; one that faces the camera takes the camera's rotation instead. A label that is
// wholly off screen or behind the camera is left where it was authored.
//
// Runs in late update, after the camera has moved; it owns the object's local position and scale
// (set them on the authored pose with SetRestPose). Without a render backend (headless runs that
// draw nothing) it leaves the authored pose alone.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_mesh.h"

namespace engine {

class ReadableLabel : public Component {
    PL_COMPONENT(ReadableLabel, Component, "engine.ReadableLabel")
    PL_FIELDS(ReadableLabel, PL_FIELD(minScreenHeight), PL_FIELD(maxScale), PL_FIELD(margin),
              PL_FIELD(faceCamera))
public:
    float minScreenHeight = 0.025f;  // of the screen height, per line
    float maxScale = 4.0f;
    float margin = 0.02f;  // of the screen width and height
    // Turned to the camera's own rotation each frame, so the text lies square on the screen
    // however its object is turned (a caption over a unit that stands along a bend).
    bool faceCamera = false;

    // What a label placed on screen needs: a scale and a shift in pixels.
    struct Fit {
        float scale = 1.0f;
        Vector2 shift{0.0f};
    };
    // `anchor` in pixels (origin bottom-left), `linePx` one line's height there and `boxLines`
    // the box of the text in line heights (width, height); `column`/`row` of the label's anchor
    // (0 left/upper, 1 centre, 2 right/lower).
    static Fit FitOnScreen(Vector2 anchor, float linePx, Vector2 boxLines, int column, int row,
                           Vector2 screen, float minScreenHeight, float maxScale, float margin);

    // The rotation of the rest pose is the object's local rotation when this is called.
    void SetRestPose(const Vector3& localPosition, const Vector3& localScale);
    // Seen from behind: the camera at `cameraPosition` looks at the back of a label at
    // `labelPosition` whose text faces along `labelForward` (text reads looking along +Z).
    static bool SeenFromBehind(const Vector3& labelPosition, const Vector3& labelForward,
                               const Vector3& cameraPosition);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    Vector3 restPosition_{0.0f};
    Vector3 restScale_{1.0f};
    Quaternion restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool rest_ = false;
};

}  // namespace engine
