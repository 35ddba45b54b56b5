/*
 * Turns the pause screen's buttons and the application's pause signal into motor calls, and shows
 * or hides the view in the pause and resume callbacks. A RESUME click only sets bResumeRequested;
 * OnLateUpdate passes it on to the motor, and OnGameResume hides the view.
 */
#include "game/ui/view/view_pause.h"

#include "engine/core/engine.h"
#include "framework/game/motor.h"
#include "framework/ui/ui_controller.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewPause);

using Framework::Game::Motor;

void ViewPause::OnCreate() {
    UIView::OnCreate();
    if (engine::ui::Button* b = buttonResume.get())
        clickConnections.Connect(b->onClick, this, &ViewPause::OnButtonResumeClick);
    if (engine::ui::Button* b = buttonHome.get())
        clickConnections.Connect(b->onClick, this, &ViewPause::OnButtonHomeClick);
    if (engine::Engine* eng = engine::Engine::CurrentOrNull())
        clickConnections.Connect(eng->applicationPause, this, &ViewPause::OnApplicationPause);
}

void ViewPause::OnLateUpdate() {
    if (!bResumeRequested)
        return;
    // Cleared before the call, so one click asks for one resume.
    bResumeRequested = false;
    if (Motor* motor = Motor::Instance())
        motor->ResumeGame();
}

void ViewPause::OnButtonHomeClick() {
    // Drops a RESUME clicked earlier in the same frame, which OnLateUpdate would otherwise carry
    // out after the exit.
    bResumeRequested = false;
    if (Motor* motor = Motor::Instance())
        motor->ExitGame(true);
}

void ViewPause::AfterGamePause() {
    // A request left from before must not end this new pause at once.
    bResumeRequested = false;
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->ShowView(GetView(), false);
}

void ViewPause::OnGameResume() {
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->HideView(GetView(), false);
}

void ViewPause::OnApplicationPause(bool paused) {
    Motor* motor = Motor::Instance();
    if (paused && motor && motor->IsGamePlaying())
        motor->PauseGame();
}

}  // namespace Corvane::Game::UI::View
