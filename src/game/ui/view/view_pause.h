#pragma once
// The pause screen: shown over the dimmed play screen while the game is PAUSED, by the play
// view's pause button or by the window losing focus during play. RESUME resumes the game at the
// end of the frame of its click, so the tap that pressed it never reaches the player; HOME leaves
// the run for the main screen (ExitGame(true), as the play view's exit button does). Regaining
// focus does not resume by itself. The screen animates on real time while play stands still.
//
// With a countdown set, RESUME first hides the screen and counts 3, 2, 1 on real time with the
// level still frozen, so the player sees where it stands before play goes on; losing focus during
// the count, or the play screen's pause button, brings the screen back.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Game::UI::View {

class ViewPause : public Framework::UI::UIView {
    PL_COMPONENT(ViewPause, Framework::UI::UIView, "Corvane.Game.UI.View.ViewPause")
    PL_RELAY_HOOKS(ViewPause)
    PL_FIELDS(ViewPause, PL_FIELD(buttonResume), PL_FIELD(buttonHome), PL_FIELD(goResumeCountdown),
              PL_FIELD(tmpResumeCountdown), PL_FIELD(fResumeCountdownSeconds),
              PL_FIELD(buttonPlayPause))
public:
    // Bound to the handlers below on creation.
    engine::Ref<engine::ui::Button> buttonResume;
    engine::Ref<engine::ui::Button> buttonHome;
    // The countdown's panel and number; without the panel RESUME resumes at once.
    engine::Ref<engine::GameObject> goResumeCountdown;
    engine::Ref<engine::ui::Text> tmpResumeCountdown;
    float fResumeCountdownSeconds = 3.0f;
    // The play screen's pause button: during the count (the game is still paused, so the play
    // screen's own handler has nothing to pause) it brings the pause screen back.
    engine::Ref<engine::ui::Button> buttonPlayPause;

    bool IsCountingDown() const { return bCountingDown; }
    // The number shown for `fLeft` real seconds left: 3, 2, 1.
    static std::int32_t CountdownNumber(float fLeft);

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
    void StartCountdown();
    // Hides the countdown; the screen comes back when `bShowView`.
    void StopCountdown(bool bShowView);
    void ShowCountdownNumber();
    void OnButtonPlayPauseClick() {
        if (bCountingDown)
            StopCountdown(true);
    }

    bool bResumeRequested = false;
    bool bCountingDown = false;
    float fCountdownLeft = 0.0f;
    std::int32_t nCountdownShown = -1;
};

}  // namespace Corvane::Game::UI::View
