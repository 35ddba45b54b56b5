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
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->RegisterModule(this);
    uiEvents = gameObject()->AddComponent<UIEvents>();
    uiController = gameObject()->AddComponent<UIController>();
}

void UIManager::OnEnable() {
    Game::Motor* motor = Game::Motor::Instance();
    if (!motor || subscribed.motor)
        return;
    subscribed.motor = motor;
    // Member pointers to the virtual hooks: a subclass's override is what gets called.
    motor->BeforeGameInitialize.Subscribe(this, &UIManager::BeforeGameInitialize);
    motor->BeforeLaunchNewGame.Subscribe(this, &UIManager::BeforeLaunchNewGame);
    motor->AfterLaunchNewGame.Subscribe(this, &UIManager::AfterLaunchNewGame);
    motor->AfterGameStart.Subscribe(this, &UIManager::AfterGameStart);
    motor->OnGameFinish.Subscribe(this, &UIManager::OnGameFinish);
    motor->AfterGameFinish.Subscribe(this, &UIManager::AfterGameFinish);
    motor->AfterGameExit.Subscribe(this, &UIManager::AfterGameExit);
}

void UIManager::OnDisable() {
    Game::Motor* motor = subscribed.motor.get();
    subscribed.motor = nullptr;
    if (!motor)
        return;
    motor->BeforeGameInitialize.Unsubscribe(this, &UIManager::BeforeGameInitialize);
    motor->BeforeLaunchNewGame.Unsubscribe(this, &UIManager::BeforeLaunchNewGame);
    motor->AfterLaunchNewGame.Unsubscribe(this, &UIManager::AfterLaunchNewGame);
    motor->AfterGameStart.Unsubscribe(this, &UIManager::AfterGameStart);
    motor->OnGameFinish.Unsubscribe(this, &UIManager::OnGameFinish);
    motor->AfterGameFinish.Unsubscribe(this, &UIManager::AfterGameFinish);
    motor->AfterGameExit.Unsubscribe(this, &UIManager::AfterGameExit);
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
