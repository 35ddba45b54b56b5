/*
 * Turns pause, resume and focus events into view changes and motor calls. The RESUME click only
 * leaves a request, which OnLateUpdate answers by resuming or by starting the countdown; the same
 * method then ticks the count and resumes at its end. The motor stays PAUSED throughout the count,
 * and any other state there cancels it.
 */
#include "game/ui/view/view_pause.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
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
    if (engine::ui::Button* b = buttonPlayPause.get())
        clickConnections.Connect(b->onClick, this, &ViewPause::OnButtonPlayPauseClick);
    if (engine::Engine* eng = engine::Engine::CurrentOrNull())
        clickConnections.Connect(eng->applicationPause, this, &ViewPause::OnApplicationPause);
}

std::int32_t ViewPause::CountdownNumber(float fLeft) {
    // Rounds up, so each number stays for a full second: 3.0 and 2.1 give 3, 2.0 gives 2, and 0.1
    // gives 1.
    return fLeft > 0.0f ? static_cast<std::int32_t>(std::ceil(fLeft)) : 0;
}

void ViewPause::OnLateUpdate() {
    Motor* motor = Motor::Instance();
    if (bCountingDown) {
        // Something else ended the pause (an exit, a new game): the count has nothing to resume.
        if (!motor || motor->GetState() != Framework::Game::GameState::PAUSED) {
            StopCountdown(false);
            return;
        }
        fCountdownLeft -= engine::Time::unscaledDeltaTime();
        if (fCountdownLeft > 0.0f) {
            ShowCountdownNumber();
            return;
        }
        // The count is closed before the motor is told to resume, so nothing that reacts to the
        // resume finds it still running.
        StopCountdown(false);
        motor->ResumeGame();
        return;
    }
    if (!bResumeRequested)
        return;
    bResumeRequested = false;
    // Without a panel to show, or with a length of zero or less, the request resumes directly.
    if (goResumeCountdown && fResumeCountdownSeconds > 0.0f)
        StartCountdown();
    else if (motor)
        motor->ResumeGame();
}

void ViewPause::StartCountdown() {
    bCountingDown = true;
    fCountdownLeft = fResumeCountdownSeconds;
    // No countdown number is -1, so the label is written before the panel appears and cannot flash
    // the last count's number.
    nCountdownShown = -1;
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->HideView(GetView(), false);
    ShowCountdownNumber();
    if (engine::GameObject* go = goResumeCountdown.get(); go && !go->activeSelf())
        go->SetActive(true);
}

// May be called with no count running, as AfterGamePause does: the panel is touched only if it is
// active.
void ViewPause::StopCountdown(bool bShowView) {
    bCountingDown = false;
    if (engine::GameObject* go = goResumeCountdown.get(); go && go->activeSelf())
        go->SetActive(false);
    if (bShowView)
        if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
            c->ShowView(GetView(), false);
}

void ViewPause::ShowCountdownNumber() {
    const std::int32_t n = CountdownNumber(fCountdownLeft);
    if (n == nCountdownShown)
        return;
    nCountdownShown = n;
    if (engine::ui::Text* label = tmpResumeCountdown.get())
        label->SetText(n);
}

void ViewPause::OnButtonHomeClick() {
    // A RESUME click from the same frame is dropped, or OnLateUpdate would still act on it after
    // the exit.
    bResumeRequested = false;
    if (Motor* motor = Motor::Instance())
        motor->ExitGame(true);
}

void ViewPause::AfterGamePause() {
    bResumeRequested = false;
    StopCountdown(false);
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->ShowView(GetView(), false);
}

void ViewPause::OnGameResume() {
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->HideView(GetView(), false);
}

void ViewPause::OnApplicationPause(bool paused) {
    Motor* motor = Motor::Instance();
    // The count is checked first because the game is already paused then and only the screen has
    // to return. Coming back to the foreground does nothing.
    if (paused && bCountingDown)
        StopCountdown(true);
    else if (paused && motor && motor->IsGamePlaying())
        motor->PauseGame();
}

}  // namespace Corvane::Game::UI::View
