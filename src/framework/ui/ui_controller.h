#pragma once
// The public entry point for showing and hiding screens. Each operation reaches the UI manager
// registered with the motor at the moment of the call and forwards to its UIEvents (not to a
// UIEvents of this object); without a motor, manager or events it does nothing.
#include "engine/core/component.h"

namespace engine::ui {
class View;
}

namespace Corvane::Framework::UI {

class UIEvents;

class UIController : public engine::Component {
    PL_COMPONENT(UIController, engine::Component, "Corvane.Framework.UI.UIController")
public:
    void ShowView(engine::ui::View* uiView, bool bInstantAction);
    void HideView(engine::ui::View* uiView, bool bInstantAction);
    void HideVisibleViews(bool bInstantAction);
    void HideVisibleViewsExcept(engine::ui::View* uiViewExcept, bool bInstantAction);
    void ShowSolo(engine::ui::View* uiView, bool bInstantAction);

    // The controller of the UI manager registered with the motor, if any.
    static UIController* Current();

private:
    static UIEvents* ManagerEvents();
};

}  // namespace Corvane::Framework::UI
