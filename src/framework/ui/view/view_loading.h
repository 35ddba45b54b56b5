#pragma once
// The loading screen: the base view's relays and nothing of its own.
#include "framework/ui/ui_view.h"

namespace Corvane::Framework::UI::View {

class ViewLoading : public UIView {
    PL_COMPONENT(ViewLoading, UIView, "Corvane.Framework.UI.View.ViewLoading")
    PL_RELAY_HOOKS(ViewLoading)
};

}  // namespace Corvane::Framework::UI::View
