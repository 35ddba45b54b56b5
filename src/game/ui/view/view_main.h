#pragma once
// The game's start screen: the framework's main view, plus the level about to be played and the
// coin balance, refreshed at each launch and on every balance change; its settings button opens
// the settings screen over it.
#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "framework/ui/view/view_main.h"

namespace Corvane::Game::UI::View {

class ViewMain : public Framework::UI::View::ViewMain {
    PL_COMPONENT(ViewMain, Framework::UI::View::ViewMain, "Corvane.Game.UI.View.ViewMain")
    PL_RELAY_HOOKS(ViewMain)
    PL_FIELDS(ViewMain, PL_FIELD(tmpLevel), PL_FIELD(tmpCoins))
public:
    // "LEVEL " + the run's level number.
    engine::Ref<engine::ui::Text> tmpLevel;
    engine::Ref<engine::ui::Text> tmpCoins;

    void UpdateLabels();

    // Shows the UI manager's settings view.
    void OnButtonSettingsClick() override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    void AfterLaunchNewGame(bool bIsRematch) override;
    void AfterStorageCoinsCountChange() override;
};

}  // namespace Corvane::Game::UI::View
