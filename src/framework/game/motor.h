#pragma once
// The game motor: owner of the lifecycle state machine, hub of the lifecycle events and registry
// of the manager modules. UI buttons and gameplay code decide when a transition happens; the
// motor only runs its fixed sequence of events around it.
//
// Module references are typed with the framework's base classes and known to the motor by their
// type records (framework/game/module_class.h); the framework knows no game type. The game layer
// reaches its own subclasses through game/modules.h.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/game/module_class.h"
#include "framework/game/motor_events.h"
#include "framework/game/state.h"
#include "framework/utility/input/input_helper.h"

// The bases of the modules, declared only: their headers include this one.
namespace Corvane::Framework::Level {
class LevelManager;
}
namespace Corvane::Framework::Storage {
class InventoryManager;
class PlayerStatsManager;
}  // namespace Corvane::Framework::Storage
namespace Corvane::Framework::Camera {
class CameraManager;
}
namespace Corvane::Framework::UI {
class UIManager;
}

namespace Corvane::Framework::Game {

class Motor : public engine::Component, public engine::SceneSingleton<Motor> {
    PL_COMPONENT(Motor, engine::Component, "Corvane.Framework.Game.Motor")
public:
    // --- events ---------------------------------------------------------------------------
    // Before/On/After triples, from the one list in motor_events.h.
    PL_MOTOR_EVENTS(PL_DECLARE_EVENT_TRIPLE)

    using OnGameGotFirstInputAfterGameStartDelegate = void();
    engine::Event<OnGameGotFirstInputAfterGameStartDelegate> OnGameGotFirstInputAfterGameStart;

    // --- modules --------------------------------------------------------------------------
    // Stores `obj` in every module reference whose test it passes (ModuleClass); an absent or
    // unrecognised object is ignored. A later registration replaces the earlier one.
    void RegisterModule(engine::Component* obj);

    // Each reads as the framework base; a caller that includes a subclass's header may ask for
    // it. A module of another class reads as null, never as a wrongly typed pointer.
    State* GameStateManager() const { return gameStateManager.get(); }
    template <class T = Corvane::Framework::Level::LevelManager>
    T* LevelManager() const {
        return dynamic_cast<T*>(levelManager.get());
    }
    template <class T = Corvane::Framework::Storage::InventoryManager>
    T* InventoryManager() const {
        return dynamic_cast<T*>(inventoryManager.get());
    }
    template <class T = Corvane::Framework::Storage::PlayerStatsManager>
    T* PlayerStatsManager() const {
        return dynamic_cast<T*>(playerStatsManager.get());
    }
    template <class T = Corvane::Framework::Camera::CameraManager>
    T* CameraManager() const {
        return dynamic_cast<T*>(cameraManager.get());
    }
    template <class T = Corvane::Framework::UI::UIManager>
    T* UIManager() const {
        return dynamic_cast<T*>(uiManager.get());
    }
    Corvane::Framework::Utility::Input::InputHelper* InputHelper() const {
        return inputHelper.get();
    }

    // --- state ----------------------------------------------------------------------------
    // NONE while no State holder has registered.
    GameState GetState() const;
    // Raises the three state-change events around the write, even when `gs` is the current
    // state.
    void SetState(GameState gs);
    bool IsGamePlaying() const { return GetState() == GameState::PLAYING; }

    // --- lifecycle ------------------------------------------------------------------------
    // Each does nothing in a state its guard rejects; handlers may nest further transitions,
    // which complete before the outer raise continues.
    void LaunchNewGame(bool bIsRematch);
    void StartGame();
    void StartGameInstantly(bool bIsRematch);
    void PauseGame();
    void ResumeGame();
    void ReviveGame();
    void WaitUserActionAtGameFinish(bool bWin);
    void FinishGame(bool bWin);
    void ExitGame(bool bLaunchNewGame);
    void GameGotFirstInputAfterGameStart();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void SetInputHelper(Corvane::Framework::Utility::Input::InputHelper* helper);

    engine::Ref<State> gameStateManager;
    engine::Ref<engine::Component> levelManager;
    engine::Ref<engine::Component> inventoryManager;
    engine::Ref<engine::Component> playerStatsManager;
    engine::Ref<engine::Component> cameraManager;
    engine::Ref<engine::Component> uiManager;
    engine::Ref<Corvane::Framework::Utility::Input::InputHelper> inputHelper;

private:
    // The holder is required; an operation without one reports the broken scene and stops.
    State* RequireHolder(const char* operation) const;
};

}  // namespace Corvane::Framework::Game
