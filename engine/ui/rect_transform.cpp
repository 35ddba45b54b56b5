#include "engine/ui/rect_transform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(RectTransform);

void RectTransform::OnAttach() {
    gameObject()->WatchActivity();
}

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
    SetAnchoredPosition(anchoredPosition + (screenPoint - now->origin) / pf->scale);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (anchorMin == min && anchorMax == max)
        return;
    anchorMin = min;
    anchorMax = max;
    Moved();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    if (anchoredPosition == position)
        return;
    anchoredPosition = position;
    Moved();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    if (sizeDelta == size)
        return;
    sizeDelta = size;
    Moved();
}

namespace {
// An active object at or below `go` with an enabled graphic that takes hits.
bool HoldsRaycastTarget(const GameObject& go) {
    if (!go.activeInHierarchy())
        return false;
    for (const auto& c : go.components())
        if (c->enabled() && c->GetType().IsA(Graphic::StaticType()) &&
            static_cast<const Graphic*>(c.get())->raycastTarget)
            return true;
    for (const auto& child : go.children())
        if (HoldsRaycastTarget(*child))
            return true;
    return false;
}
}  // namespace

void RectTransform::Moved() const {
    const GameObject* go = gameObject();
    Engine* eng = go ? go->engine() : nullptr;
    // Labels that follow the world move every frame and take no hits: they change nothing.
    if (eng && HoldsRaycastTarget(*go))
        eng->Extension<UiSystem>().NoteLayoutChanged();
}

}  // namespace engine::ui
