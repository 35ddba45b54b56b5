#include "framework/level/level_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "framework/level/instance_datas.h"
#include "framework/level/level_controller.h"
#include "pooling/pooling_manager.h"

namespace Corvane::Framework::Level {

PL_REGISTER_COMPONENT(LevelManager);
// The motor's LevelManager reference takes the game's direct subclass of this class.
const Game::ModuleClass kModuleClass(Game::ModuleSlot::LevelManager, &LevelManager::StaticType,
                                     Game::ModuleClass::Recognised::GameSubclass);

void LevelManager::OnCreate() {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.Awake");
    if (Game::Motor* motor = Game::Motor::Instance())
        motor->RegisterModule(this);
    Events = gameObject()->AddComponent<EventsManager>();
    Datas = gameObject()->AddComponent<InstanceDatas>();
    Controller = gameObject()->AddComponent<LevelController>();
}

void LevelManager::OnStart() {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.Start");
}

void LevelManager::OnEnable() {
    ConnectRelays(connections, GetType(), Game::Motor::Instance(), EventsManager::Hub());
}

void LevelManager::OnDisable() {
    connections.DisconnectAll();
}

void LevelManager::BeforeLaunchNewGame(bool /*bIsRematch*/) {
    ClearPreviousLevelObjects();
}

void LevelManager::AfterLaunchNewGame(bool /*bIsRematch*/) {
    engine::Log::Info("<color='green'> CORE LevelManager </color> AfterLaunchNewGame");
}

void LevelManager::BeforeGameStart() {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.BeforeGameStart");
}

void LevelManager::OnGameStart() {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.OnGameStart");
}

void LevelManager::AfterGameStart() {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.AfterGameStart");
}

void LevelManager::OnGameFinish(bool /*bWin*/) {
    engine::Log::Info("Hello from <color='orange'>core</color> LevelManager.OnGameFinish");
}

void LevelManager::ClearPreviousLevelObjects() {
    // First: a released object leaves its parent, so pooled objects placed under level objects
    // survive the destruction below.
    if (Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance())
        pool->ReleaseAllPooledObjects(std::nullopt);
    DestroyChildObjects(trLevelPlatformHolder.get());
    DestroyChildObjects(trLevelEnvironmentHolder.get());
    DestroyChildObjects(trLevelDestructiblesHolder.get());
}

void LevelManager::DestroyChildObjects(engine::Transform* trParent) {
    if (!trParent)
        return;
    engine::Engine* eng = trParent->gameObject()->engine();
    if (!eng)
        return;  // a holder outside the scene has nothing live under it
    // Destruction waits for the end of the frame, so the child list stays as it is meanwhile.
    for (engine::Transform* child : trParent->children())
        eng->Destroy(child->gameObject());
}

}  // namespace Corvane::Framework::Level
