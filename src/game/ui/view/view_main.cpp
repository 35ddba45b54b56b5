/*
 * Fills the start screen's level and coin labels and opens the settings view. UpdateLabels writes
 * both labels; the first start, a launch and a balance change all go through it, and it reads the
 * run data and the inventory afresh each time, so the order of those events doesn't matter.
 */
#include "game/ui/view/view_main.h"

#include "framework/game/motor.h"
#include "framework/storage/inventory_manager.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/view/view_play.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_manager.h"
#include "game/modules.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewMain);

void ViewMain::OnEnable() {
    Framework::UI::View::ViewMain::OnEnable();
}

void ViewMain::OnStart() {
    Framework::UI::View::ViewMain::OnStart();
    UpdateLabels();
}

void ViewMain::OnDisable() {
    Framework::UI::View::ViewMain::OnDisable();
}

void ViewMain::UpdateLabels() {
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    // The labels are independent: without run data the level keeps its old text, and the coins are
    // still updated.
    if (const LevelManagement::InstanceDatas* run = manager ? manager->datas.get() : nullptr)
        Framework::UI::View::ViewPlay::SetLevelText(tmpLevel.get(), run->nLevelNumber);
    auto* inventory = Modules::InventoryManager<Framework::Storage::InventoryManager>();
    if (engine::ui::Text* label = tmpCoins.get(); label && inventory)
        label->SetText(inventory->GetCoinsCount());
}

void ViewMain::AfterLaunchNewGame(bool /*bIsRematch*/) {
    UpdateLabels();
}

void ViewMain::AfterStorageCoinsCountChange() {
    UpdateLabels();
}

void ViewMain::OnButtonSettingsClick() {
    Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    auto* manager = motor ? motor->UIManager<Framework::UI::UIManager>() : nullptr;
    // Motor, manager and controller are each checked; if one is absent the click does nothing.
    if (Framework::UI::UIController* c = manager ? manager->Controller() : nullptr)
        c->ShowView(manager->viewSettings.get(), false);
}

}  // namespace Corvane::Game::UI::View
