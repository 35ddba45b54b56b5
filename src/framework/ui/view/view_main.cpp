/*
 * Binds the start screen's two buttons on creation and passes a play click on to the motor.
 */
#include "framework/ui/view/view_main.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "framework/game/motor.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewMain);

namespace {
// The references name objects, not buttons, so the component is looked up here. An empty reference
// gives null, and OnCreate then leaves that button unbound.
engine::ui::Button* ButtonOn(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.get();
    return g ? g->GetComponent<engine::ui::Button>() : nullptr;
}
}  // namespace

void ViewMain::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = ButtonOn(goButtonPlay))
        clickConnections.Connect(b->onClick, this, &ViewMain::OnButtonPlayClick);
    if (engine::ui::Button* b = ButtonOn(goButtonSettings))
        clickConnections.Connect(b->onClick, this, &ViewMain::OnButtonSettingsClick);
}

void ViewMain::OnButtonPlayClick() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->StartGame();
}

}  // namespace Corvane::Framework::UI::View
