#pragma once
// The player's central component: stats (health, damage taken, paint stack and its capacity),
// the wiring of the movement, interaction and animation siblings, the body that grows with the
// paint stack, and the shot. Paint is both ammunition and health: a shot costs one unit, an enemy
// hit costs one unit, and a hit on an empty stack fails the level.
#include <cstdint>
#include <string>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/level_mechanics/character/character_unit_so.h"
#include "game/storage/upgrade_keys.h"

namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Game::LevelManagement {
class EventsManager;
class InstanceDatas;
class LevelController;
}  // namespace Corvane::Game::LevelManagement
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}
namespace Corvane::Game::LevelMechanics::Collectible {
class CollectibleController;
}
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class PlayerMovementController;
class PlayerInteractionController;
class PlayerAnimationsController;

class PlayerCharacterController : public engine::Component {
    PL_COMPONENT(PlayerCharacterController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.PlayerCharacterController")
    PL_FIELDS(PlayerCharacterController, PL_FIELD(characterUnit), PL_FIELD(trWeapon),
              PL_FIELD(trWeaponMuzzle), PL_FIELD(nHealth), PL_FIELD(fScaleMin), PL_FIELD(fScaleMax))
public:
    // The weapon and its muzzle, where shots start.
    bool CheckAuthored(std::string& field, std::string& why) const override;
    using EnemyTowerController = Building::EnemyTowerController;
    using CollectibleController = Collectible::CollectibleController;
    using DangerZoneTriggerController = Zone::DangerZoneTriggerController;

    static constexpr const char* strLayerVFXMinionExplode = "VFX-MinionExplode";
    static constexpr const char* strLayerVFXPlayerBullet = "VFX-PlayerBullet";
    static constexpr const char* strLayerVFXPlayerDamage = "VFX-PlayerDamage";
    static constexpr const char* strPlayerCapacityLevel =
        Storage::UpgradeLevelKey(Storage::Upgrade::PlayerCapacity);

    engine::Ref<CharacterUnitSO> characterUnit;
    engine::Ref<engine::Transform> trWeapon;
    engine::Ref<engine::Transform> trWeaponMuzzle;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Ref<PlayerMovementController> movementController;
    engine::Ref<PlayerInteractionController> interactionController;
    // Null until the animation component type exists on the object.
    engine::Ref<engine::Component> animationsController;
    std::int32_t nHealth = 100;
    std::int32_t nDamage = 0;
    std::int32_t nPaintStack = 0;
    std::int32_t nPaintStackCapacity = 20;
    bool bIsBusy = false;
    float fActivationTime = -1.0f;
    float fScaleMin = 1.0f;
    float fScaleMax = 2.0f;
    engine::Color colNormal{1.0f};
    engine::Color colHighlight{1.0f};
    float fH = 0.0f;
    float fS = 0.0f;
    float fV = 0.0f;

    // Stats; every stored value is clamped at 0 and, once dead, only the health setter acts.
    std::int32_t GetHealth() const { return nHealth; }
    void SetHealth(std::int32_t n);
    std::int32_t GetDamage() const { return nDamage; }
    void SetDamage(std::int32_t n);
    void IncreaseDamage(std::int32_t n);
    std::int32_t GetPaintStack() const { return nPaintStack; }
    void SetPaintStack(std::int32_t n);
    void IncreasePaintStack(std::int32_t n);
    std::int32_t GetPaintStackCapacity() const { return nPaintStackCapacity; }
    void SetPaintStackCapacity(std::int32_t n);
    void IncreasePaintStackCapacity(std::int32_t n);
    bool IsPaintStackCapacityAvailable() const { return nPaintStack < nPaintStackCapacity; }
    bool IsDead() const { return nDamage >= nHealth; }
    std::int32_t GetRemainingHealth() const { return nHealth - nDamage; }
    // 20 + the stored capacity level (default 1).
    static std::int32_t GetCurrentPaintStackCapacity();

    void Activate(bool b);
    bool IsActivated() const;
    void SetBusy(bool b) { bIsBusy = b; }
    bool IsBusy() const { return bIsBusy; }
    // Scale (nPaintStack / capacity + 1, clamped) over 0.25 s; bHighlight flashes the body.
    void UpdateBodySize(bool bHighlight);
    // Weapon scale to 1 or 0 over 1 s.
    void ToggleWeapon(bool b);

    PlayerMovementController* GetMovementController() const;
    PlayerInteractionController* GetInteractionController() const;
    // Nearest living tower of the current level controller; ties go to the earlier one.
    EnemyTowerController* GetNearestEnemyTower() const;

protected:
    virtual void AfterActivated() {}
    virtual void AfterDeactivated() {}

    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void InitCharacter();
    void ResetValues();
    void NotifyHealth();
    void NotifyDamage();
    void NotifyPaintStack();
    void NotifyCapacity();
    // The failure request, held back once the run is finished.
    void RequestFailLevel();
    engine::Routine AnimateExplode(engine::Ref<engine::GameObject> goBullet,
                                   engine::Ref<EnemyTowerController> enemyTower);

    void OnGameGotFirstInputAfterGameStart();
    void AfterLevelComplete(std::int32_t nLevel);
    void AfterLevelFail(std::int32_t nLevel);
    void OnCollectibleGrabbed(CollectibleController* collectible);
    void OnPlayerEntersDangerZone(DangerZoneTriggerController* zone);
    void OnPlayerExitsDangerZone(DangerZoneTriggerController* zone);
    void AfterDangerStart(LevelManagement::LevelController* levelController);
    void AfterDangerPass(LevelManagement::LevelController* levelController);
    void OnPlayerFiredShot(PlayerCharacterController* character);
    void OnPlayerGotDamageAtPoint(PlayerCharacterController* player, engine::Vector3 v3HitPoint);
    void OnPlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice);

    engine::WaitForSeconds wfsQuarterSec{0.25f};
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
