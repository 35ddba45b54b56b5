#include "game/ui/view/view_main.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewMain);

void ViewMain::OnEnable() {
    Framework::UI::View::ViewMain::OnEnable();
}

void ViewMain::OnStart() {
    Framework::UI::View::ViewMain::OnStart();
}

void ViewMain::OnDisable() {
    Framework::UI::View::ViewMain::OnDisable();
}

}  // namespace Corvane::Game::UI::View
