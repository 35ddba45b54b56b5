/*
 * Registers the loading screen's component type; its behaviour is all inherited.
 */
#include "framework/ui/view/view_loading.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewLoading);

}  // namespace Corvane::Framework::UI::View
