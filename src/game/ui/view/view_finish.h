#pragma once
// The game's level-end screen: the framework's finish view (win and fail variants, play and
// retry) as a game type, so the scene can grow it.
#include "framework/ui/view/view_finish.h"

namespace Corvane::Game::UI::View {

class ViewFinish : public Framework::UI::View::ViewFinish {
    PL_COMPONENT(ViewFinish, Framework::UI::View::ViewFinish, "Corvane.Game.UI.View.ViewFinish")
protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
};

}  // namespace Corvane::Game::UI::View
