/*
 * Holds back the finish screen of a won level for a short stretch of real time. AfterGameFinish
 * either hands the result straight to the framework or arms a timer, which OnUpdate runs down
 * before handing it on. A launch or an exit disarms the timer, so a beat left from one run cannot
 * open a screen in the next.
 */
#include "game/ui/ui_manager.h"

#include "engine/core/time.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"

namespace Corvane::Game::UI {

PL_REGISTER_COMPONENT(UIManager);

void UIManager::AfterLaunchNewGame(bool /*bIsRematch*/) {
    bWinBeatPending = false;
    if (Framework::UI::UIController* c = uiController.get()) {
        c->HideView(viewLoading.get(), false);
        c->ShowSolo(viewMain.get(), false);
    }
}

void UIManager::AfterGameFinish(bool bWin) {
    if (!bWin || fWinBeatSeconds <= 0.0f) {
        Framework::UI::UIManager::AfterGameFinish(bWin);
        return;
    }
    bWinBeatPending = true;
    fWinBeatLeft = fWinBeatSeconds;
}

void UIManager::AfterGameExit() {
    bWinBeatPending = false;
    Framework::UI::UIManager::AfterGameExit();
}

void UIManager::OnUpdate() {
    if (!bWinBeatPending)
        return;
    fWinBeatLeft -= engine::Time::unscaledDeltaTime();
    if (fWinBeatLeft > 0.0f)
        return;
    // Disarmed before the state is tested, so a beat whose run has already left FINISHED simply
    // lapses.
    bWinBeatPending = false;
    // Only while the finished run still waits for its screen.
    const Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    if (motor && motor->GetState() == Framework::Game::GameState::FINISHED)
        Framework::UI::UIManager::AfterGameFinish(true);
}

}  // namespace Corvane::Game::UI
