/*
 * Shows the stored sound and haptics preferences as label texts and turns each switch click into a
 * change of the store. A switch click reads the stored value, stores its opposite and then
 * re-reads the store through RefreshLabels, so the labels follow what was kept and no second copy
 * of the state lives here. Each text and panel reference is tested before use, so a layout may
 * leave any of them out.
 */
#include "game/ui/view/view_settings.h"

#include <string>

#include "framework/game/version.h"
#include "framework/ui/ui_controller.h"
#include "game/utility/settings.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewSettings);

using Utility::Settings;

std::string ViewSettings::InfoText() {
    std::string s = "PAINTLINE ";
    s += Framework::Core::Version::VERSION;
    s += "\n\nFont: DejaVu Sans (Bitstream Vera licence)\n"
         "SDL2, Bullet Physics: zlib licence\n"
         "SQLite: public domain\n"
         "GLM, fmt, spdlog, nlohmann/json,\n"
         "libepoxy, stb: MIT licence\n"
         "Sounds: made by the game's own code";
    return s;
}

void ViewSettings::OnCreate() {
    Framework::UI::View::ViewSettings::OnCreate();
    Settings::Apply();
    RefreshLabels();
    if (engine::ui::Text* t = tmpInfo.get())
        t->SetText(InfoText());
    if (engine::GameObject* panel = goInfoPanel.get())
        panel->SetActive(false);
}

void ViewSettings::OnShow() {
    RefreshLabels();
}

void ViewSettings::RefreshLabels() {
    if (engine::ui::Text* t = tmpSound.get())
        t->SetText(Settings::IsSoundOn() ? strSoundOn : strSoundOff);
    if (engine::ui::Text* t = tmpHaptics.get())
        t->SetText(Settings::IsHapticsOn() ? strHapticsOn : strHapticsOff);
}

// The info panel is hidden before the view, because OnShow refreshes only the labels: left open,
// the panel would still be active the next time the screen appears.
void ViewSettings::OnButtonSettingsClick() {
    if (engine::GameObject* panel = goInfoPanel.get())
        panel->SetActive(false);
    if (Framework::UI::UIController* c = Framework::UI::UIController::Current())
        c->HideView(GetView(), false);
}

void ViewSettings::OnButtonSFXClick() {
    Settings::SetSoundOn(!Settings::IsSoundOn());
    RefreshLabels();
}

void ViewSettings::OnButtonHapticsClick() {
    Settings::SetHapticsOn(!Settings::IsHapticsOn());
    RefreshLabels();
}

void ViewSettings::OnButtonInfoClick() {
    if (engine::GameObject* panel = goInfoPanel.get())
        panel->SetActive(!panel->activeSelf());
}

}  // namespace Corvane::Game::UI::View
