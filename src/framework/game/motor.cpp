#include "framework/game/motor.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/utility/debug.h"

namespace Corvane::Framework::Game {

PL_REGISTER_COMPONENT(Motor);

// Inside Motor the name InputHelper is the property.
namespace UtilityInput = Corvane::Framework::Utility::Input;

void Motor::RegisterModule(engine::Component* obj) {
    if (!obj)
        return;
    const engine::TypeInfo& type = obj->GetType();
    // Independent tests in a fixed order; no module of this game passes more than one.
    if (type.IsOrDirectlyDerives(State::StaticType()))
        gameStateManager = static_cast<State*>(obj);
    if (ModuleClass::Accepts(ModuleSlot::LevelManager, type))
        levelManager = obj;
    if (ModuleClass::Accepts(ModuleSlot::UIManager, type))
        uiManager = obj;
    if (ModuleClass::Accepts(ModuleSlot::InventoryManager, type))
        inventoryManager = obj;
    if (ModuleClass::Accepts(ModuleSlot::PlayerStatsManager, type))
        playerStatsManager = obj;
    if (ModuleClass::Accepts(ModuleSlot::CameraManager, type))
        cameraManager = obj;
}

void Motor::SetInputHelper(UtilityInput::InputHelper* helper) {
    inputHelper = helper;
}

State* Motor::RequireHolder(const char* operation) const {
    State* holder = gameStateManager.get();
    if (!holder) {
        // A scene without a State is broken content; say so even in release builds.
        engine::Log::Error(std::string("<color='cyan'>Core GameMotor</color> - no State module "
                                       "registered; ") +
                               operation + " ignored",
                           this);
    }
    return holder;
}

GameState Motor::GetState() const {
    const State* holder = gameStateManager.get();
    return holder ? holder->gameState : GameState::NONE;
}

void Motor::SetState(GameState gs) {
    State* holder = RequireHolder("SetState");
    if (!holder)
        return;
    const GameState gsOld = holder->gameState;
    BeforeStateChange.Raise(gsOld, gs);
    // Looked up again: a handler may have changed the scene under us.
    if (State* current = gameStateManager.get())
        current->gameState = gs;
    // Play stands still exactly while the state is PAUSED (a finish or an exit from the pause
    // lets time run again).
    if (engine::Engine* eng = engine::Engine::CurrentOrNull())
        eng->SetGamePaused(gs == GameState::PAUSED);
    OnStateChange.Raise(gsOld, gs);
    AfterStateChange.Raise(gsOld, gs);
}

void Motor::OnDestroy() {
    // The next scene must not start frozen.
    if (engine::Engine* eng = engine::Engine::CurrentOrNull())
        eng->SetGamePaused(false);
}

void Motor::OnCreate() {
    engine::Application::SetTargetFrameRate(60);
    SetInputHelper(gameObject()->AddComponent<UtilityInput::InputHelper>());
    // Subscribers are few and subscribe when enabled; room up front keeps that off the heap.
#define PL_MOTOR_RESERVE(Subject, Params, Args) \
    Before##Subject.Reserve(16);                \
    On##Subject.Reserve(16);                    \
    After##Subject.Reserve(16);
    PL_MOTOR_EVENTS(PL_MOTOR_RESERVE)
#undef PL_MOTOR_RESERVE
    OnGameGotFirstInputAfterGameStart.Reserve(16);
    // Only components created before the motor (earlier in the scene) have subscribed by now.
    BeforeGameInitialize.Raise();
}

// "Before the first frame" is the start phase of the first frame: every component of the scene
// has been created (and so every module has registered) and none has had an OnUpdate yet.
void Motor::OnStart() {
    if (!RequireHolder("initialisation"))
        return;
    SetState(GameState::INITIALIZING);
    OnGameInitialize.Raise();
    SetState(GameState::INITIALIZED);
    // The gameplay level manager launches the first game from here, nested in this raise.
    AfterGameInitialize.Raise();
}

void Motor::OnUpdate() {
    // One flag test and one pointer query a frame; no condition on the state.
    const State* holder = gameStateManager.get();
    if (holder && !holder->bGotFirstInputAfterGameStart && engine::Input::GetMouseButtonDown(0))
        GameGotFirstInputAfterGameStart();
}

void Motor::LaunchNewGame(bool bIsRematch) {
    State* holder = RequireHolder("LaunchNewGame");
    if (!holder || holder->gameState == GameState::LAUNCHING_NEW_GAME)
        return;
    holder->bGotFirstInputAfterGameStart = false;
    BeforeLaunchNewGame.Raise(bIsRematch);
    SetState(GameState::LAUNCHING_NEW_GAME);
    OnLaunchNewGame.Raise(bIsRematch);
    SetState(GameState::LAUNCHED_NEW_GAME);
    AfterLaunchNewGame.Raise(bIsRematch);
}

void Motor::StartGame() {
    Debug::Log(std::string("<color='cyan'>Core GameMotor.StartGame</color> - ") +
               std::string(ToString(GetState())));
    State* holder = RequireHolder("StartGame");
    if (!holder || holder->gameState != GameState::LAUNCHED_NEW_GAME)
        return;
    BeforeGameStart.Raise();
    OnGameStart.Raise();
    SetState(GameState::PLAYING);
    AfterGameStart.Raise();
}

void Motor::StartGameInstantly(bool bIsRematch) {
    LaunchNewGame(bIsRematch);
    StartGame();
}

void Motor::PauseGame() {
    State* holder = RequireHolder("PauseGame");
    if (!holder || holder->gameState != GameState::PLAYING)
        return;
    BeforeGamePause.Raise();
    OnGamePause.Raise();
    SetState(GameState::PAUSED);
    AfterGamePause.Raise();
}

void Motor::ResumeGame() {
    State* holder = RequireHolder("ResumeGame");
    if (!holder || holder->gameState != GameState::PAUSED)
        return;
    BeforeGameResume.Raise();
    SetState(GameState::RESUMING);
    OnGameResume.Raise();
    SetState(GameState::PLAYING);
    AfterGameResume.Raise();
}

void Motor::ReviveGame() {
    State* holder = RequireHolder("ReviveGame");
    if (!holder || holder->gameState != GameState::WAITING_USER_ACTION_AT_FINISH)
        return;
    BeforeGameRevive.Raise();
    SetState(GameState::REVIVEING);
    OnGameRevive.Raise();
    SetState(GameState::PLAYING);
    AfterGameRevive.Raise();
}

void Motor::WaitUserActionAtGameFinish(bool bWin) {
    State* holder = RequireHolder("WaitUserActionAtGameFinish");
    if (!holder || holder->gameState == GameState::WAITING_USER_ACTION_AT_FINISH)
        return;
    BeforeGameWaitingUserActionAtFinish.Raise(bWin);
    OnGameWaitingUserActionAtFinish.Raise(bWin);
    SetState(GameState::WAITING_USER_ACTION_AT_FINISH);
    AfterGameWaitingUserActionAtFinish.Raise(bWin);
}

void Motor::FinishGame(bool bWin) {
    State* holder = RequireHolder("FinishGame");
    if (!holder || holder->gameState == GameState::FINISHED)
        return;
    BeforeGameFinish.Raise(bWin);
    OnGameFinish.Raise(bWin);
    SetState(GameState::FINISHED);
    AfterGameFinish.Raise(bWin);
}

void Motor::ExitGame(bool bLaunchNewGame) {
    if (!RequireHolder("ExitGame"))
        return;
    BeforeGameExit.Raise();
    SetState(GameState::NONE);
    OnGameExit.Raise();
    AfterGameExit.Raise();
    if (bLaunchNewGame)
        LaunchNewGame(false);
}

void Motor::GameGotFirstInputAfterGameStart() {
    Debug::Log("<color='cyan'>Core GameMotor.OnGameGotFirstInputAfterGameStart</color>");
    if (State* holder = gameStateManager.get())
        holder->bGotFirstInputAfterGameStart = true;
    OnGameGotFirstInputAfterGameStart.Raise();
}

}  // namespace Corvane::Framework::Game
