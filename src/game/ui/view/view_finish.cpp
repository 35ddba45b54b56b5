#include "game/ui/view/view_finish.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewFinish);

void ViewFinish::OnEnable() {
    Framework::UI::View::ViewFinish::OnEnable();
}

void ViewFinish::OnStart() {
    Framework::UI::View::ViewFinish::OnStart();
}

void ViewFinish::OnDisable() {
    Framework::UI::View::ViewFinish::OnDisable();
}

}  // namespace Corvane::Game::UI::View
