#include "game/ui/view/view_main.h"

#include "framework/game/motor.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"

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

void ViewMain::OnButtonSettingsClick() {
    Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    auto* manager = motor ? motor->UIManager<Framework::UI::UIManager>() : nullptr;
    if (Framework::UI::UIController* c = manager ? manager->Controller() : nullptr)
        c->ShowView(manager->viewSettings.get(), false);
}

}  // namespace Corvane::Game::UI::View
