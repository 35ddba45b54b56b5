/*
 * Forwards each show or hide request to the UIEvents of the UI manager that the motor currently
 * knows. The lookup goes from motor to manager to events and is repeated on each call with nothing
 * cached, so a manager registered later is picked up by the next request.
 */
#include "framework/ui/ui_controller.h"

#include "framework/game/motor.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"

namespace Corvane::Framework::UI {

PL_REGISTER_COMPONENT(UIController);

// Null as soon as one link of the chain is absent, which is why each caller tests the result
// before forwarding.
UIEvents* UIController::ManagerEvents() {
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor)
        return nullptr;
    UIManager* manager = motor->UIManager<UIManager>();
    return manager ? manager->Events() : nullptr;
}

// Static, so code that holds no controller can start here. The result may be null and has to be
// tested.
UIController* UIController::Current() {
    Game::Motor* motor = Game::Motor::Instance();
    UIManager* manager = motor ? motor->UIManager<UIManager>() : nullptr;
    return manager ? manager->Controller() : nullptr;
}

void UIController::ShowView(engine::ui::View* uiView, bool bInstantAction) {
    if (UIEvents* events = ManagerEvents())
        events->ShowView(uiView, bInstantAction);
}

void UIController::HideView(engine::ui::View* uiView, bool bInstantAction) {
    if (UIEvents* events = ManagerEvents())
        events->HideView(uiView, bInstantAction);
}

void UIController::HideVisibleViews(bool bInstantAction) {
    if (UIEvents* events = ManagerEvents())
        events->HideVisibleViews(bInstantAction);
}

void UIController::HideVisibleViewsExcept(engine::ui::View* uiViewExcept, bool bInstantAction) {
    if (UIEvents* events = ManagerEvents())
        events->HideVisibleViewsExcept(uiViewExcept, bInstantAction);
}

void UIController::ShowSolo(engine::ui::View* uiView, bool bInstantAction) {
    if (UIEvents* events = ManagerEvents())
        events->ShowSolo(uiView, bInstantAction);
}

}  // namespace Corvane::Framework::UI
