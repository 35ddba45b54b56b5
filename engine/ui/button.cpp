/*
 * Raises click events; a pointer click raises the UI system's buttonClicked before onClick, while
 * Click() skips buttonClicked.
 */
#include "engine/ui/button.h"

#include "engine/ui/ui_system.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Button);

void Button::Click() {
    if (IsInteractable())
        onClick.Raise();
}

void Button::OnPointerClick() {
    UiSystem::Current().buttonClicked.Raise();
    onClick.Raise();
}

}  // namespace engine::ui
