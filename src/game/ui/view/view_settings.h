#pragma once
// The settings screen over the main screen: sound and haptics switches, each showing its state,
// applied at once and kept in the preference store (game/utility/settings.h), and an info panel
// with the version and the licences of what the game ships. The framework's settings handler is
// the close button.
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "framework/ui/view/view_settings.h"

namespace Corvane::Game::UI::View {

class ViewSettings : public Framework::UI::View::ViewSettings {
    PL_COMPONENT(ViewSettings, Framework::UI::View::ViewSettings,
                 "Corvane.Game.UI.View.ViewSettings")
    PL_RELAY_HOOKS(ViewSettings)
    PL_FIELDS(ViewSettings, PL_FIELD(tmpSound), PL_FIELD(tmpHaptics), PL_FIELD(goInfoPanel),
              PL_FIELD(tmpInfo))
public:
    static constexpr std::string_view strSoundOn = "SOUND: ON";
    static constexpr std::string_view strSoundOff = "SOUND: OFF";
    static constexpr std::string_view strHapticsOn = "HAPTICS: ON";
    static constexpr std::string_view strHapticsOff = "HAPTICS: OFF";

    engine::Ref<engine::ui::Text> tmpSound;
    engine::Ref<engine::ui::Text> tmpHaptics;
    engine::Ref<engine::GameObject> goInfoPanel;
    engine::Ref<engine::ui::Text> tmpInfo;

    // The switches' labels from the stored settings.
    void RefreshLabels();
    // Version and licences, as the info panel shows them.
    static std::string InfoText();

protected:
    // Applies the stored settings to the engine, then fills the labels.
    void OnCreate() override;
    void OnShow() override;

    void OnButtonSettingsClick() override;  // close
    void OnButtonSFXClick() override;
    void OnButtonHapticsClick() override;
    void OnButtonInfoClick() override;
};

}  // namespace Corvane::Game::UI::View
