#pragma once
// Alpha and input settings for a whole subtree: the alpha multiplies into everything drawn
// below, a group that is not interactable makes every selectable below not interactable, and a
// group that does not block raycasts lets touches pass through its subtree.
#include "engine/content/fields.h"
#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
    PL_COMPONENT(CanvasGroup, Component, "engine.ui.CanvasGroup")
    PL_FIELDS(CanvasGroup, PL_FIELD(alpha), PL_FIELD(interactable), PL_FIELD(blocksRaycasts))
public:
    // Marks the object's activity as watched: the event system's raycast reads it.
    void OnAttach() override;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine::ui
