#pragma once
// The game's UI manager: after a launch it shows the start screen (whose play button starts the
// game) instead of the play screen, and a won level keeps the play screen for a beat before the
// finish screen, so the player sees the last tower fall and the win celebrated. When the level
// counts as complete does not change: only the finish screen comes later. Every other reaction
// is the framework's. It derives directly from the framework's manager, which is what the motor
// registers as its UI manager.
#include "framework/ui/ui_manager.h"

namespace Corvane::Game::UI {

class UIManager : public Framework::UI::UIManager {
    PL_COMPONENT(UIManager, Framework::UI::UIManager, "Corvane.Game.UI.UIManager")
    PL_FIELDS(UIManager, PL_FIELD(fWinBeatSeconds))
public:
    // Real seconds between a win and its finish screen; 0 shows it at once.
    float fWinBeatSeconds = 1.2f;

    // The finish screen of a win is still to come.
    bool IsWinBeatPending() const { return bWinBeatPending; }

protected:
    void OnUpdate() override;

    // Hides the loading screen, then shows the main screen solo; both animated. The rematch flag
    // makes no difference.
    void AfterLaunchNewGame(bool bIsRematch) override;
    void AfterGameFinish(bool bWin) override;
    void AfterGameExit() override;

private:
    bool bWinBeatPending = false;
    float fWinBeatLeft = 0.0f;
};

}  // namespace Corvane::Game::UI
