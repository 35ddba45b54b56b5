#pragma once
// Turns the player's position and input into game actions: paint pick-up, the 0.2 s shooting loop
// inside a danger zone, announcing the building unit the player stops on, the minion spawn loop
// after a production unit was announced, and the two foot trails. Initialised by the player
// character, which must have subscribed its movement to the taps first.
#include <array>
#include <cstdint>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

namespace Corvane::Framework::Utility::Input {
class InputHelper;
}
namespace Corvane::Game::LevelManagement {
class EventsManager;
class LevelController;
}  // namespace Corvane::Game::LevelManagement
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
class MinionBuildingController;
}  // namespace Corvane::Game::LevelMechanics::Building
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class PlayerCharacterController;

class PlayerInteractionController : public engine::Component {
    PL_COMPONENT(PlayerInteractionController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.PlayerInteractionController")
    PL_FIELDS(PlayerInteractionController, PL_FIELD(psFootTrailPaint), PL_FIELD(psFootTrailRoad),
              PL_FIELD(rigidbody), PL_FIELD(capsuleCollider))
public:
    // The body and capsule that meet collectibles and units.
    bool CheckAuthored(std::string& field, std::string& why) const override;
    using EnemyTowerController = Building::EnemyTowerController;
    using MinionBuildingController = Building::MinionBuildingController;
    using DangerZoneTriggerController = Zone::DangerZoneTriggerController;

    static constexpr const char* strLayerCollectiblePaint = "CollectiblePaint";
    static constexpr const char* strLayerDangerZoneEnter = "DangerZoneEnter";
    static constexpr const char* strLayerDangerZoneExit = "DangerZoneExit";
    static constexpr const char* strLayerProductionUnit = "ProductionUnit";
    static constexpr const char* strLayerUpgradeUnit = "UpgradeUnit";
    static constexpr const char* strLayerMinion = "Minion";
    static constexpr const char* strLayerVFXEnemyBullet = "VFX-EnemyBullet";

    std::int32_t nLayerCollectiblePaint = -1;
    std::int32_t nLayerDangerZoneEnter = -1;
    std::int32_t nLayerDangerZoneExit = -1;
    std::int32_t nLayerProductionUnit = -1;
    std::int32_t nLayerUpgradeUnit = -1;
    std::int32_t nLayerVFXEnemyBullet = -1;
    std::uint32_t lmInteractiveBuildingUnits = 0;
    std::uint32_t lmCollectiblePaint = 0;

    bool bIsDanger = false;
    bool bIsPlayerInDangerZone = false;
    bool bIsOverCollectiblePaint = false;
    engine::Ref<engine::ParticleSystem> psFootTrailPaint;
    engine::Ref<engine::ParticleSystem> psFootTrailRoad;
    engine::Ref<PlayerCharacterController> playerCharacterController;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;

    void Init(PlayerCharacterController* character);
    // The owner's setup: rigid body settings, out of the danger zone, trails off.
    void InitCharacterSetup();
    // Taps are subscribed once both this component has started and the owner's setup is done,
    // so the movement (subscribed by the owner) always sees a tap before this component.
    void SetInitialized(bool b);
    bool IsInitialized() const { return bIsInitialized; }

    bool IsShootingLoopRunning() const { return IsRoutineRunning(crShootingLoop); }
    bool IsInteractionLoopRunning() const { return IsRoutineRunning(crInteractionLoop); }
    bool IsMinionSpawnLoopRunning() const { return IsRoutineRunning(crMinionSpawnLoop); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // Only paint pickups are gathered.
    std::uint32_t TriggerLayers() const override;

private:
    void InitCommonComponents();
    void SubscribeTaps();
    void ToggleMinionSpawnLoop(bool bStart);
    void ToggleShootingLoop(bool bStart);
    void ToggleInteractionLoop(bool bStart);
    void SetShootingFromStack();
    void UpdateTrailsFromGround();
    void SetTrails(bool bPaint, bool bRoad);
    EnemyTowerController* GetRandomEnemyTower() const;
    bool IsOwnerMoving() const;
    engine::Routine MinionSpawnLoop();
    engine::Routine ShootingLoop();
    engine::Routine InteractionLoop();

    void OnTapDown();
    void OnTapUp();
    void OnPlayerStartedMoving(PlayerCharacterController* character);
    void OnPlayerStoppedMoving(PlayerCharacterController* character);
    void OnPlayerEntersDangerZone(DangerZoneTriggerController* zone);
    void OnPlayerExitsDangerZone(DangerZoneTriggerController* zone);
    void AfterDangerStart(LevelManagement::LevelController* levelController);
    void AfterDangerPass(LevelManagement::LevelController* levelController);
    void OnPlayerInteractsWithsProductionUnit(MinionBuildingController* building);

    engine::RoutineHandle crMinionSpawnLoop;
    engine::RoutineHandle crShootingLoop;
    engine::RoutineHandle crInteractionLoop;
    engine::WaitForSeconds wfsDotZeroFiveSec{0.05f};
    engine::WaitForSeconds wfsDotOneSec{0.1f};
    engine::WaitForSeconds wfsDotTwoSec{0.2f};
    engine::WaitForSeconds wfsOneSec{1.0f};
    std::array<engine::Collider*, 1> acolInteractiveBuildingUnits{};
    std::array<engine::Collider*, 1> acolCollectiblePaint{};
    bool bIsInitialized = false;
    bool bIsStarted = false;
    engine::Ref<Framework::Utility::Input::InputHelper> subscribedInput;
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
