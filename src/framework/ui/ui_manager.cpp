/*
 * Turns the motor's lifecycle events into calls on the UIController that decide which screen is
 * up. Creation registers the manager and attaches its two helper components; enabling connects the
 * hooks and disabling drops them, so a disabled manager no longer reacts to the motor. Each
 * handler fetches the controller from its reference anew and does nothing when that is empty.
 */
#include "framework/ui/ui_manager.h"

#include "engine/ui/view.h"
#include "framework/game/motor.h"
#include "framework/ui/ui_controller.h"
#include "framework/ui/ui_events.h"

namespace Corvane::Framework::UI {

PL_REGISTER_COMPONENT(UIManager);
// The motor's UIManager reference takes this class or a direct child.
const Game::ModuleClass kModuleClass(Game::ModuleSlot::UIManager, &UIManager::StaticType,
                                     Game::ModuleClass::Recognised::Itself);

void UIManager::OnCreate() {
    // Without a motor the registration is skipped and no later step here retries it; the helper
    // components are attached either way.
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->RegisterModule(this);
    uiEvents = gameObject()->AddComponent<UIEvents>();
    uiController = gameObject()->AddComponent<UIController>();
}

void UIManager::OnEnable() {
    Game::Motor* motor = Game::Motor::Instance();
    // The connection set doubles as the connected flag: a repeated enable finds it filled and
    // returns, so no hook runs twice per event. With no motor it stays empty, and a later enable
    // tries again.
    if (!motor || !connections.empty())
        return;
    // Member pointers to the virtual hooks: a subclass's override is what gets called.
    connections.Connect(motor->BeforeGameInitialize, this, &UIManager::BeforeGameInitialize);
    connections.Connect(motor->BeforeLaunchNewGame, this, &UIManager::BeforeLaunchNewGame);
    connections.Connect(motor->AfterLaunchNewGame, this, &UIManager::AfterLaunchNewGame);
    connections.Connect(motor->AfterGameStart, this, &UIManager::AfterGameStart);
    connections.Connect(motor->OnGameFinish, this, &UIManager::OnGameFinish);
    connections.Connect(motor->AfterGameFinish, this, &UIManager::AfterGameFinish);
    connections.Connect(motor->AfterGameExit, this, &UIManager::AfterGameExit);
}

void UIManager::OnDisable() {
    connections.DisconnectAll();
}

void UIManager::BeforeGameInitialize() {
    if (UIController* c = uiController.get())
        c->ShowView(viewLoading.get(), false);
}

void UIManager::BeforeLaunchNewGame(bool /*bIsRematch*/) {
    if (UIController* c = uiController.get())
        c->ShowView(viewLoading.get(), false);
}

void UIManager::AfterLaunchNewGame(bool /*bIsRematch*/) {
    if (UIController* c = uiController.get()) {
        c->HideView(viewLoading.get(), false);
        c->ShowSolo(viewPlay.get(), false);
    }
}

// Asks for the play screen again, because an override of AfterLaunchNewGame may have left another
// one up.
void UIManager::AfterGameStart() {
    if (UIController* c = uiController.get())
        c->ShowSolo(viewPlay.get(), false);
}

void UIManager::AfterGameFinish(bool /*bWin*/) {
    if (UIController* c = uiController.get())
        c->ShowSolo(viewFinish.get(), false);
}

void UIManager::AfterGameExit() {
    if (UIController* c = uiController.get())
        c->ShowSolo(viewMain.get(), false);
}

}  // namespace Corvane::Framework::UI
