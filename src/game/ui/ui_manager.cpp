/*
 * Swaps the loading view for the main view after each launch, through the UI controller; without
 * one it does nothing.
 */
#include "game/ui/ui_manager.h"

#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"

namespace Corvane::Game::UI {

PL_REGISTER_COMPONENT(UIManager);

void UIManager::AfterLaunchNewGame(bool /*bIsRematch*/) {
    if (Framework::UI::UIController* c = uiController.get()) {
        c->HideView(viewLoading.get(), false);
        c->ShowSolo(viewMain.get(), false);
    }
}

}  // namespace Corvane::Game::UI
