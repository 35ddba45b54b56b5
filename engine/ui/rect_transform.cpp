#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(RectTransform);

std::optional<Rect> RectTransform::GetScreenRect() const {
    if (!gameObject())
        return std::nullopt;
    return ScreenRectOf(*gameObject());
}

void RectTransform::SetScreenPosition(Vector2 screenPoint) {
    const GameObject* go = gameObject();
    if (!go)
        return;
    std::optional<LayoutFrame> now = ComputeFrame(*go);
    const GameObject* parent = go->parent();
    if (!now || !parent)
        return;  // no canvas above, or this is the canvas itself
    std::optional<LayoutFrame> pf = ComputeFrame(*parent);
    if (!pf || pf->scale.x == 0.0f || pf->scale.y == 0.0f)
        return;
    // The pivot moves by the screen offset converted to the parent's units.
    anchoredPosition += (screenPoint - now->origin) / pf->scale;
}

}  // namespace engine::ui
