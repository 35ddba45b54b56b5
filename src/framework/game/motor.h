#pragma once
// The game motor: owner of the lifecycle state machine, hub of the lifecycle events and registry
// of the manager modules. UI buttons and gameplay code decide when a transition happens; the
// motor only runs its fixed sequence of events around it.
//
// Module references to game-layer classes are kept as component handles and cast on access, so
// the framework needs only forward declarations; a caller that includes the game header gets the
// game type from the default template argument.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "framework/game/module_type_names.h"
#include "framework/game/motor_events.h"
#include "framework/game/state.h"
#include "framework/utility/input/input_helper.h"

namespace Corvane::Game::LevelManagement {
class LevelManager;
}
namespace Corvane::Game::Storage {
class InventoryManager;
class PlayerStatsManager;
}  // namespace Corvane::Game::Storage
namespace Corvane::Game::Camera {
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
    // Stores `obj` in every module reference whose type it is or directly derives from; an
    // absent or unrecognised object is ignored. A later registration replaces the earlier one.
    void RegisterModule(engine::Component* obj);

    // A module registered under a type name but of another class (a test's stand-in) reads as
    // null through these, never as a wrongly typed pointer.
    State* GameStateManager() const { return gameStateManager.get(); }
    template <class T = Corvane::Game::LevelManagement::LevelManager>
    T* LevelManager() const {
        return dynamic_cast<T*>(levelManager.get());
    }
    template <class T = Corvane::Game::Storage::InventoryManager>
    T* InventoryManager() const {
        return dynamic_cast<T*>(inventoryManager.get());
    }
    template <class T = Corvane::Game::Storage::PlayerStatsManager>
    T* PlayerStatsManager() const {
        return dynamic_cast<T*>(playerStatsManager.get());
    }
    template <class T = Corvane::Game::Camera::CameraManager>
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
