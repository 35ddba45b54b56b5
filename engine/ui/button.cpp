#include "engine/ui/button.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Button);

void Button::Click() {
    if (IsInteractable())
        onClick.Raise();
}

void Button::OnPointerClick() {
    onClick.Raise();
}

}  // namespace engine::ui
