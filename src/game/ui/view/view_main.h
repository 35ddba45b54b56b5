#pragma once
// The game's start screen: the framework's main view as a game type; its settings button opens
// the settings screen over it.
#include "framework/ui/view/view_main.h"

namespace Corvane::Game::UI::View {

class ViewMain : public Framework::UI::View::ViewMain {
    PL_COMPONENT(ViewMain, Framework::UI::View::ViewMain, "Corvane.Game.UI.View.ViewMain")
public:
    // Shows the UI manager's settings view.
    void OnButtonSettingsClick() override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
};

}  // namespace Corvane::Game::UI::View
