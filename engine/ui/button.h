#pragma once
// A push button: a click when the pointer is released over the button that it was pressed on,
// while the button is interactable. Dragging off and back before the release still clicks.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable {
    PL_COMPONENT(Button, Selectable, "engine.ui.Button")
public:
    using OnClickDelegate = void();
    Event<OnClickDelegate> onClick;

    // A click from code: raises onClick when interactable.
    void Click();

protected:
    void OnPointerClick() override;
};

}  // namespace engine::ui
