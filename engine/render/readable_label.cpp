#include "engine/render/readable_label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace engine {

PL_REGISTER_COMPONENT(ReadableLabel);

namespace {

// The box's low and high end along one axis around the anchor, by the anchor's place in the box
// (0: the box starts at the anchor, 1: centred, 2: ends at it).
void Span(float at, float size, int place, float& lo, float& hi) {
    lo = at - size * 0.5f * static_cast<float>(place);
    hi = lo + size;
}

// How far [lo, hi] must move to lie inside [min, max]; nothing when it lies wholly outside
// [0, size] (off screen, not cut).
float Inside(float lo, float hi, float min, float max, float size) {
    if (hi <= 0.0f || lo >= size)
        return 0.0f;
    if (hi - lo > max - min)
        return (min + max) * 0.5f - (lo + hi) * 0.5f;
    if (lo < min)
        return min - lo;
    if (hi > max)
        return max - hi;
    return 0.0f;
}

}  // namespace

ReadableLabel::Fit ReadableLabel::FitOnScreen(Vector2 anchor, float linePx, Vector2 boxLines,
                                              int column, int row, Vector2 screen,
                                              float minScreenHeight, float maxScale, float margin) {
    Fit fit;
    if (linePx <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return fit;
    const float wanted = minScreenHeight * screen.y;
    if (linePx < wanted)
        fit.scale = std::min(wanted / linePx, std::max(maxScale, 1.0f));
    const float line = linePx * fit.scale;
    float x0, x1, y0, y1;
    Span(anchor.x, boxLines.x * line, column, x0, x1);
    // Rows count from the top: an upper anchor has the box below it.
    Span(anchor.y, boxLines.y * line, 2 - row, y0, y1);
    const Vector2 m = screen * margin;
    fit.shift.x = Inside(x0, x1, m.x, screen.x - m.x, screen.x);
    fit.shift.y = Inside(y0, y1, m.y, screen.y - m.y, screen.y);
    return fit;
}

void ReadableLabel::SetRestPose(const Vector3& localPosition, const Vector3& localScale) {
    restPosition_ = localPosition;
    restScale_ = localScale;
    restRotation_ = transform()->localRotation();
    rest_ = true;
}

bool ReadableLabel::SeenFromBehind(const Vector3& labelPosition, const Vector3& labelForward,
                                   const Vector3& cameraPosition) {
    return glm::dot(labelForward, labelPosition - cameraPosition) < 0.0f;
}

void ReadableLabel::OnStart() {
    if (!rest_)
        SetRestPose(transform()->localPosition(), transform()->localScale());
}

void ReadableLabel::OnLateUpdate() {
    // The pose it keeps is for the picture alone: without a backend nothing draws, and a
    // backend set later gets the pose from its first frame.
    if (!rest_ || !RenderWorld::Of(*gameObject()->engine()).backend())
        return;
    const auto* label = GetComponent<TextMesh>();
    const Camera* cam = Camera::main();
    if (!label || !cam)
        return;
    Transform* tr = transform();
    tr->SetLocalPosition(restPosition_);
    tr->SetLocalScale(restScale_);
    tr->SetLocalRotation(restRotation_);
    const Vector3 p = tr->position();
    if (SeenFromBehind(p, tr->forward(), cam->transform()->position()))
        tr->SetLocalRotation(restRotation_ * math::AngleAxis(180.0f, Vector3(0.0f, 1.0f, 0.0f)));
    if (faceCamera)
        tr->SetRotation(cam->transform()->rotation());
    const Vector3 up = cam->transform()->up();
    const float worldLine = label->characterSize * label->lineSpacing * tr->lossyScale().y;
    const Vector3 a = cam->WorldToScreenPoint(p);
    const Vector3 b = cam->WorldToScreenPoint(p + up * worldLine);
    if (a.z <= 0.0f || b.z <= 0.0f || worldLine <= 0.0f)
        return;
    const float linePx = std::abs(b.y - a.y);
    const Vector2 screen(static_cast<float>(cam->pixelWidth()),
                         static_cast<float>(cam->pixelHeight()));
    const Vector2 box(static_cast<float>(label->longestLine()) * TextMesh::kAverageAdvance * 1.1f,
                      static_cast<float>(label->lineCount()));
    const int anchor = static_cast<int>(label->anchor);
    const Fit fit = FitOnScreen(Vector2(a.x, a.y), linePx, box, anchor % 3, anchor / 3, screen,
                                minScreenHeight, maxScale, margin);
    if (fit.scale != 1.0f)
        tr->SetLocalScale(restScale_ * fit.scale);
    if (fit.shift.x != 0.0f || fit.shift.y != 0.0f) {
        // World units per pixel at the label's depth.
        const float perPixel = worldLine / linePx;
        tr->SetPosition(p +
                        (cam->transform()->right() * fit.shift.x + up * fit.shift.y) * perPixel);
    }
}

}  // namespace engine
