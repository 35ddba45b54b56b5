/*
 * Computes where UI objects lie on the screen by walking up to the nearest canvas, then placing
 * each rect in its parent's frame on the way back down. Frames are worked out afresh on each call,
 * so the cost grows with depth.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"

namespace engine::ui {

Rect LayoutFrame::ScreenRect() const {
    const Vector2 a = ToScreen(localMin);
    const Vector2 b = ToScreen(localMax);
    // A negative scale mirrors the rect; it still covers the same pixels.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& go) {
    // No RectTransform: the object fills its parent.
    Vector2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, position{0.0f}, sizeDelta{0.0f};
    if (const auto* rt = go.GetComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        position = rt->anchoredPosition;
        sizeDelta = rt->sizeDelta;
    }
    const Vector2 parentSize = parent.localMax - parent.localMin;
    const Vector2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    // With a 1080-wide parent starting at 0, anchors 0 and 1, pivot 0.5 and sizeDelta -40, the
    // width is 1040 and the pivot sits at 540, so the rect spans 20 to 1060.
    const Vector2 pivotInParent =
        parent.localMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot) + position;

    const Vector3& s = go.transform()->localScale();
    Vector2 scale{s.x, s.y};
    if (const auto* view = go.GetComponent<View>())
        scale *= view->drawScale();

    LayoutFrame f;
    // The origin uses the parent's scale alone, so an object's own scale leaves its pivot in
    // place. Scales multiply down the tree.
    f.origin = parent.ToScreen(pivotInParent);
    f.scale = parent.scale * scale;
    f.localMin = -pivot * size;
    f.localMax = (Vector2(1.0f) - pivot) * size;
    return f;
}

std::optional<LayoutFrame> ComputeFrame(const GameObject& go) {
    // Checked before the parent, so a nested canvas starts from the whole screen.
    if (const auto* canvas = go.GetComponent<Canvas>())
        return canvas->RootFrame();
    const GameObject* parent = go.parent();
    if (!parent)
        return std::nullopt;
    std::optional<LayoutFrame> pf = ComputeFrame(*parent);
    if (!pf)
        return std::nullopt;
    return ChildFrame(*pf, go);
}

std::optional<Rect> ScreenRectOf(const GameObject& go) {
    std::optional<LayoutFrame> f = ComputeFrame(go);
    if (!f)
        return std::nullopt;
    return f->ScreenRect();
}

}  // namespace engine::ui
