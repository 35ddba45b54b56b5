/*
 * Switches the level-end screen between its win and fail objects and turns its two buttons into
 * motor calls. The level hooks only pick the variant; showing the screen itself is left to the UI
 * manager. Clicks are bound on creation, apart from the relays that end on disable.
 */
#include "framework/ui/view/view_finish.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "framework/game/motor.h"

namespace Corvane::Framework::UI::View {

PL_REGISTER_COMPONENT(ViewFinish);

void ViewFinish::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = buttonPlay.get())
        clickConnections.Connect(b->onClick, this, &ViewFinish::OnButtonPlayClick);
    if (engine::ui::Button* b = buttonRetry.get())
        clickConnections.Connect(b->onClick, this, &ViewFinish::OnButtonRetryClick);
}

void ViewFinish::OnLevelComplete(std::int32_t /*nLevel*/) {
    // Both objects are set each time, since the previous level may have ended the other way and
    // left its variant active.
    if (engine::GameObject* go = goWinScreen.get())
        go->SetActive(true);
    if (engine::GameObject* go = goFailScreen.get())
        go->SetActive(false);
}

void ViewFinish::OnLevelFail(std::int32_t /*nLevel*/) {
    if (engine::GameObject* go = goWinScreen.get())
        go->SetActive(false);
    if (engine::GameObject* go = goFailScreen.get())
        go->SetActive(true);
}

void ViewFinish::OnButtonPlayClick() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->StartGameInstantly(false);
}

void ViewFinish::OnButtonRetryClick() {
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->StartGameInstantly(true);
}

}  // namespace Corvane::Framework::UI::View
