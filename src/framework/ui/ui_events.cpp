/*
 * Shows and hides views and raises the matching triple around each change. The public methods
 * decide whether the request applies and whether it is instant, then the two internal methods
 * raise Before and On, change the view and raise After, all within the same call.
 */
#include "framework/ui/ui_events.h"

#include "engine/ui/view.h"

namespace Corvane::Framework::UI {

PL_REGISTER_COMPONENT(UIEvents);

namespace {
constexpr std::size_t kScratchRoom = 16;
}

UIEvents::UIEvents() {
    hideScratch.reserve(kScratchRoom);
}

// The copy gets an empty scratch buffer of its own, since the entries belong to calls running on
// the other object.
UIEvents::UIEvents(const UIEvents& other) : engine::Component(other) {
    hideScratch.reserve(kScratchRoom);
}

void UIEvents::ShowView(engine::ui::View* uiView, bool bInstantAction) {
    if (!uiView)
        return;
    Internal_ShowView(uiView, bInstantAction || !uiView->showAnimation.enabled);
}

void UIEvents::HideView(engine::ui::View* uiView, bool bInstantAction) {
    if (!uiView || !uiView->isActiveAndEnabled())
        return;
    Internal_HideView(uiView, bInstantAction || !uiView->hideAnimation.enabled);
}

void UIEvents::HideVisibleViews(bool bInstantAction) {
    HideVisibleViewsExcept(nullptr, bInstantAction);
}

void UIEvents::HideVisibleViewsExcept(engine::ui::View* uiViewExcept, bool bInstantAction) {
    // Marks where this call's stretch starts. If an outer call holds entries 0 to 2, a nested one
    // starts at 3 and cuts back to 3 when done, leaving the outer entries intact.
    const std::size_t begin = hideScratch.size();
    for (engine::ui::View* v : engine::ui::View::VisibleViews())
        hideScratch.emplace_back(v);
    // Fixed before the first handler runs, so views that become visible during the walk are not
    // hidden by it.
    const std::size_t end = hideScratch.size();
    // By index: a nested call may grow the buffer meanwhile.
    for (std::size_t i = begin; i < end; ++i) {
        engine::ui::View* v = hideScratch[i].get();
        if (!v || v == uiViewExcept)
            continue;
        Internal_HideView(v, bInstantAction || !v->hideAnimation.enabled);
    }
    hideScratch.resize(begin);
}

void UIEvents::ShowSolo(engine::ui::View* uiView, bool bInstantAction) {
    // Hiding comes first, so handlers see the other views go before this one appears. With a null
    // view nothing is excepted and nothing is shown afterwards.
    HideVisibleViewsExcept(uiView, bInstantAction);
    if (uiView)
        Internal_ShowView(uiView, bInstantAction || !uiView->showAnimation.enabled);
}

void UIEvents::Internal_ShowView(engine::ui::View* uiView, bool bInstantAction) {
    if (!uiView)
        return;
    // A handler may destroy the view, but destruction waits for the end of the frame.
    BeforeViewShow.Raise(uiView);
    OnViewShow.Raise(uiView);
    // Show takes whether to animate, the opposite of the instant flag.
    uiView->Show(!bInstantAction);
    // At once: the animation is the package's, nobody waits for its end.
    AfterViewShow.Raise(uiView);
}

void UIEvents::Internal_HideView(engine::ui::View* uiView, bool bInstantAction) {
    if (!uiView)
        return;
    BeforeViewHide.Raise(uiView);
    OnViewHide.Raise(uiView);
    uiView->Hide(!bInstantAction);
    AfterViewHide.Raise(uiView);
}

}  // namespace Corvane::Framework::UI
