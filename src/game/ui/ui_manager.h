#pragma once
// The game's UI manager: after a launch it shows the start screen (whose play button starts the
// game) instead of the play screen. Every other reaction is the framework's. It derives directly
// from the framework's manager, which is what the motor registers as its UI manager.
#include "framework/ui/ui_manager.h"

namespace Corvane::Game::UI {

class UIManager : public Framework::UI::UIManager {
    PL_COMPONENT(UIManager, Framework::UI::UIManager, "Corvane.Game.UI.UIManager")
protected:
    // Hides the loading screen, then shows the main screen solo; both animated. The rematch flag
    // makes no difference.
    void AfterLaunchNewGame(bool bIsRematch) override;
};

}  // namespace Corvane::Game::UI
