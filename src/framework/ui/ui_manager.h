#pragma once
// Holds the framework's five screens, registers with the motor on creation and switches screens
// on seven lifecycle events, always through its UIController and always animated. A subclass
// changes what is shown by overriding the hooks (the game's shows the main screen after a
// launch instead of the play screen).
//
// BeforeGameInitialize reaches the manager only when it was enabled before the motor's creation
// step, that is when it comes earlier in the scene.
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/ui/view.h"

namespace Corvane::Framework::Game {
class Motor;
}

namespace Corvane::Framework::UI {

class UIEvents;
class UIController;

class UIManager : public engine::Component {
    PL_COMPONENT(UIManager, engine::Component, "Corvane.Framework.UI.UIManager")
    PL_FIELDS(UIManager, PL_FIELD(viewLoading), PL_FIELD(viewMain), PL_FIELD(viewPlay),
              PL_FIELD(viewFinish), PL_FIELD(viewSettings))
public:
    // The package views of the screens; the framework's UIView components sit next to them.
    engine::Ref<engine::ui::View> viewLoading;
    engine::Ref<engine::ui::View> viewMain;
    engine::Ref<engine::ui::View> viewPlay;
    engine::Ref<engine::ui::View> viewFinish;
    // Never shown by the manager.
    engine::Ref<engine::ui::View> viewSettings;

    UIEvents* Events() const { return uiEvents.get(); }
    UIController* Controller() const { return uiController.get(); }

protected:
    engine::Ref<UIEvents> uiEvents;
    engine::Ref<UIController> uiController;

    // Registers with the motor, then attaches the events and the controller to this object.
    void OnCreate() override;
    void OnStart() override {}
    void OnEnable() override;
    void OnDisable() override;

    // Lifecycle hooks (the framework's reactions; bInstantAction is always false).
    virtual void BeforeGameInitialize();                // show loading
    virtual void BeforeLaunchNewGame(bool bIsRematch);  // show loading
    virtual void AfterLaunchNewGame(bool bIsRematch);   // hide loading, play solo
    virtual void AfterGameStart();                      // play solo
    virtual void OnGameFinish(bool /*bWin*/) {}         // nothing
    virtual void AfterGameFinish(bool bWin);            // finish solo
    virtual void AfterGameExit();                       // main solo

private:
    // The hooks' connections to the motor; a copy of the manager starts unconnected.
    engine::Connections connections;
};

}  // namespace Corvane::Framework::UI
