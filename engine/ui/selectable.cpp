/*
 * Works out which state a control is in and writes the matching colour to its target graphic.
 * OnLateUpdate asks currentState, which combines IsInteractable with the pointer data held by
 * UiSystem, and hands the result to ApplyTint. The state is not stored here, so a change in a
 * group, a view or a pointer shows at the next late update.
 */
#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Selectable);

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled())
        return false;
    // Starts at the object itself, so a group or view beside the control counts too. A disabled
    // group is ignored.
    for (const GameObject* g = gameObject(); g; g = g->parent()) {
        if (const auto* group = g->GetComponent<CanvasGroup>())
            if (group->isActiveAndEnabled() && !group->interactable)
                return false;
        if (const auto* view = g->GetComponent<View>())
            if (!view->TakesInput())
                return false;
    }
    return true;
}

SelectionState Selectable::currentState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    const Engine* eng = gameObject() ? gameObject()->engine() : nullptr;
    if (!eng)
        return SelectionState::Normal;
    UiSystem& ui = const_cast<Engine*>(eng)->Extension<UiSystem>();
    // A pressing pointer that is over the control also counts as hovering it, so pressed has to be
    // tested first.
    if (ui.IsPressed(this))
        return SelectionState::Pressed;
    if (ui.IsHovered(this))
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnCreate() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Puts the normal colour back, so that a pressed or highlighted tint does not stay on the
    // graphic.
    ApplyTint(SelectionState::Normal);
}

void Selectable::OnLateUpdate() {
    ApplyTint(currentState());
}

void Selectable::ApplyTint(SelectionState state) {
    if (transition != Transition::ColorTint)
        return;
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->tint = c * colors.colorMultiplier;
}

}  // namespace engine::ui
