#pragma once
// The pause screen: shown over the dimmed play screen while the game is PAUSED, by the play
// view's pause button or by the window losing focus during play. RESUME resumes the game at the
// end of the frame of its click, so the tap that pressed it never reaches the player; HOME leaves
// the run for the main screen (ExitGame(true), as the play view's exit button does). Regaining
// focus does not resume by itself. The screen animates on real time while play stands still.
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Game::UI::View {

class ViewPause : public Framework::UI::UIView {
    PL_COMPONENT(ViewPause, Framework::UI::UIView, "Corvane.Game.UI.View.ViewPause")
    PL_RELAY_HOOKS(ViewPause)
    PL_FIELDS(ViewPause, PL_FIELD(buttonResume), PL_FIELD(buttonHome))
public:
    // Bound to the handlers below on creation.
    engine::Ref<engine::ui::Button> buttonResume;
    engine::Ref<engine::ui::Button> buttonHome;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

    virtual void OnButtonResumeClick() { bResumeRequested = true; }
    virtual void OnButtonHomeClick();

    void AfterGamePause() override;
    void OnGameResume() override;

private:
    // The app went to the background (true) or came back.
    void OnApplicationPause(bool paused);

    bool bResumeRequested = false;
};

}  // namespace Corvane::Game::UI::View
