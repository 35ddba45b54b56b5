#pragma once
// The in-game screen: the current and next level labels, the level progress bar, the score and
// the coin balance, the pause and exit buttons, and the control hints shown for the first three
// seconds of every run.
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_view.h"

namespace Corvane::Framework::UI::View {

class ViewPlay : public UIView {
    PL_COMPONENT(ViewPlay, UIView, "Corvane.Framework.UI.View.ViewPlay")
    PL_RELAY_HOOKS(ViewPlay)
    PL_FIELDS(ViewPlay, PL_FIELD(sliderLevelProgress), PL_FIELD(tmpLevelFrom), PL_FIELD(tmpLevelTo),
              PL_FIELD(tmpScore), PL_FIELD(trVirtualCurrencyIcon), PL_FIELD(tmpVirtualCurrency),
              PL_FIELD(goControlsHelpers), PL_FIELD(buttonPause), PL_FIELD(buttonExit))
public:
    static constexpr std::string_view strLevelFromPrefix = "LEVEL ";
    static constexpr float fControlsHelpersSeconds = 3.0f;

    engine::Ref<engine::ui::Slider> sliderLevelProgress;
    engine::Ref<engine::ui::Text> tmpLevelFrom;
    engine::Ref<engine::ui::Text> tmpLevelTo;
    engine::Ref<engine::ui::Text> tmpScore;
    // The coin icon; the game's play view animates it.
    engine::Ref<engine::Transform> trVirtualCurrencyIcon;
    engine::Ref<engine::ui::Text> tmpVirtualCurrency;
    engine::Ref<engine::GameObject> goControlsHelpers;
    // Bound to the handlers below on creation.
    engine::Ref<engine::ui::Button> buttonPause;
    engine::Ref<engine::ui::Button> buttonExit;

    // "LEVEL " + n on the current-level label and n + 1 on the next-level label, n being the
    // run data's level number.
    void UpdateLevelLabels();
    // The inventory's coin count.
    void UpdateVirtualCurrencyLabel();
    // "LEVEL " + n on a label (nothing without one), allocation-free once it held as long a text.
    static void SetLevelText(engine::ui::Text* label, std::int32_t n);

protected:
    void OnCreate() override;

    // PauseGame() on the motor.
    virtual void OnButtonPauseClick();
    // ExitGame(true): leave the run and launch a fresh game.
    virtual void OnButtonExitClick();

    void AfterLaunchNewGame(bool bIsRematch) override;
    // Shows the control hints; each run starts its own timer, an earlier one is not stopped.
    void AfterGameStart() override;
    void AfterLevelProgressValueChange(float fMin, float fMax, float fVal) override;
    void AfterScoreValueChange(std::int32_t nScore) override;
    void AfterStorageCoinsCountChange() override;

    // Shown: active for three seconds of game time, then inactive. Not shown: inactive at once.
    engine::Routine ShowControlsHelpers(bool bShow);

private:
    engine::WaitForSeconds wfsControlsHelpers{fControlsHelpersSeconds};
};

}  // namespace Corvane::Framework::UI::View
