#pragma once
// Performs every show and hide of the screens and publishes each one as a Before/On/After
// triple. A view is shown or hidden without its animation when the caller asks for an instant
// change or when the view's own animation for that direction is switched off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::ui {
class View;
}

namespace Corvane::Framework::UI {

class UIEvents : public engine::Component {
    PL_COMPONENT(UIEvents, engine::Component, "Corvane.Framework.UI.UIEvents")
public:
    using BeforeViewShowDelegate = void(engine::ui::View* uiView);
    using OnViewShowDelegate = void(engine::ui::View* uiView);
    using AfterViewShowDelegate = void(engine::ui::View* uiView);
    engine::Event<BeforeViewShowDelegate> BeforeViewShow;
    engine::Event<OnViewShowDelegate> OnViewShow;
    engine::Event<AfterViewShowDelegate> AfterViewShow;

    using BeforeViewHideDelegate = void(engine::ui::View* uiView);
    using OnViewHideDelegate = void(engine::ui::View* uiView);
    using AfterViewHideDelegate = void(engine::ui::View* uiView);
    engine::Event<BeforeViewHideDelegate> BeforeViewHide;
    engine::Event<OnViewHideDelegate> OnViewHide;
    engine::Event<AfterViewHideDelegate> AfterViewHide;

    UIEvents();
    UIEvents(const UIEvents& other);

    // Nothing without a view.
    void ShowView(engine::ui::View* uiView, bool bInstantAction);
    // Only a view whose component is active and enabled is hidden; otherwise nothing is raised.
    void HideView(engine::ui::View* uiView, bool bInstantAction);
    // Every view visible now (no active-and-enabled test).
    void HideVisibleViews(bool bInstantAction);
    void HideVisibleViewsExcept(engine::ui::View* uiViewExcept, bool bInstantAction);
    // Hides every other visible view, then shows this one (again, when it is visible already).
    void ShowSolo(engine::ui::View* uiView, bool bInstantAction);

private:
    void Internal_ShowView(engine::ui::View* uiView, bool bInstantAction);
    void Internal_HideView(engine::ui::View* uiView, bool bInstantAction);

    // The visible views are copied here before hiding (hiding changes the package's list). A
    // handler may hide views again while a copy is being walked, so each call works on its own
    // stretch at the end of the buffer; reused, so screen changes do not allocate.
    std::vector<engine::Ref<engine::ui::View>> hideScratch;
};

}  // namespace Corvane::Framework::UI
