#pragma once
// The 2D rect of a UI object, placed inside its parent's rect (see layout.h). It sits next to the
// object's Transform, which stays the object's transform for hierarchy and scale; this component
// holds only the rect data.
//
//   size  = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot = parentMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//
// Positions and sizes are in canvas units (reference pixels), anchors and pivot in 0..1 of the
// parent rect and of the own rect.
#include <optional>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/layout.h"

namespace engine::ui {

class RectTransform : public Component {
    PL_COMPONENT(RectTransform, Component, "engine.ui.RectTransform")
    PL_FIELDS(RectTransform, PL_FIELD(anchorMin), PL_FIELD(anchorMax), PL_FIELD(pivot),
              PL_FIELD(anchoredPosition), PL_FIELD(sizeDelta))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Screen rect in pixels (origin bottom-left); empty when no canvas is above.
    std::optional<Rect> GetScreenRect() const;
    // Moves the object so that its pivot lies on a screen point (a label that follows something
    // in the world, say). Does nothing when no canvas is above or the parent has no size scale.
    void SetScreenPosition(Vector2 screenPoint);

    // Both anchors at one point.
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);

private:
    // A held touch is looked up again when a rect it could hit moved (see UiSystem).
    void Moved() const;
};

}  // namespace engine::ui
