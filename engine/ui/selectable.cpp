/*
 * Turns the interactable rules and the pointer state into one SelectionState and writes the
 * matching colour to the target graphic's tint on each late update. IsInteractable() checks the
 * control's own flags first, then the canvas groups and views above it through a cached list. The
 * cache holds which components are above, not their flags, so switching a group off takes effect
 * at the next query without any invalidation. Pressed and hovered are asked from UiSystem, which
 * owns the pointers.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Selectable);

void Selectable::OnAttach() {
    gameObject()->WatchActivity();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled())
        return false;
    return AncestorsAllow();
}

void Selectable::CollectAncestors() const {
    ancestors_.groupCount = ancestors_.viewCount = 0;
    ancestors_.overflow = false;
    for (const GameObject* g = gameObject(); g; g = g->parent()) {
        if (auto* group = g->GetComponent<CanvasGroup>()) {
            // Tested before the append, so a ninth group sets overflow and ends the walk. The
            // lists are then incomplete, and AncestorsAllow() ignores them.
            if (ancestors_.groupCount == kMaxAncestors) {
                ancestors_.overflow = true;
                return;
            }
            ancestors_.groups[ancestors_.groupCount++] = group;
        }
        if (auto* view = g->GetComponent<View>()) {
            if (ancestors_.viewCount == kMaxAncestors) {
                ancestors_.overflow = true;
                return;
            }
            ancestors_.views[ancestors_.viewCount++] = view;
        }
    }
}

bool Selectable::AncestorsAllow() const {
    const GameObject* go = gameObject();
    const Engine* eng = go ? go->engine() : nullptr;
    // A fresh cache has a null engine, so the first query with an engine collects.
    if (eng && (eng != ancestors_.engine || eng->structureVersion() != ancestors_.version)) {
        CollectAncestors();
        ancestors_.engine = eng;
        ancestors_.version = eng->structureVersion();
    }
    // Without an engine there is no structure version to check the cache against, so the parents
    // are walked directly.
    if (!eng || ancestors_.overflow) {
        for (const GameObject* g = go; g; g = g->parent()) {
            if (const auto* group = g->GetComponent<CanvasGroup>())
                if (group->isActiveAndEnabled() && !group->interactable)
                    return false;
            if (const auto* view = g->GetComponent<View>())
                if (!view->TakesInput())
                    return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < ancestors_.groupCount; ++i)
        if (const CanvasGroup* group = ancestors_.groups[i].get())
            if (group->isActiveAndEnabled() && !group->interactable)
                return false;
    for (std::size_t i = 0; i < ancestors_.viewCount; ++i)
        if (const View* view = ancestors_.views[i].get())
            if (!view->TakesInput())
                return false;
    return true;
}

SelectionState Selectable::currentState() const {
    // The order of the tests is the priority: Disabled hides Pressed, and Pressed hides
    // Highlighted.
    if (!IsInteractable())
        return SelectionState::Disabled;
    const Engine* eng = gameObject() ? gameObject()->engine() : nullptr;
    if (!eng)
        return SelectionState::Normal;
    UiSystem& ui = const_cast<Engine*>(eng)->Extension<UiSystem>();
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
    // Normal is passed outright because currentState() gives Disabled for a component that is not
    // active and enabled.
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
    // Assigned rather than multiplied into the old tint, so repeating it each frame does not
    // compound.
    g->tint = c * colors.colorMultiplier;
}

}  // namespace engine::ui
