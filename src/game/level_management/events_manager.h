/*
 * Declares the meeting point between the parts of a level. Each event is a public field typed by
 * the alias above it and has a method that raises it: listeners connect to the field, and whoever
 * causes the change calls the method. LevelController does both, connecting to several fields in
 * its OnStart and calling DangerStarted and DangerPassed from its timing loop. The handler lists
 * are the state that listeners and raisers share, and they get their room at construction, before
 * anyone can subscribe.
 */
#pragma once
// The gameplay event hub: the level events of the framework hub plus the gameplay events, so one
// component carries all of them. Components of a level tell each other here what happened; the
// hub keeps only the handler lists and raises, with arguments passed through unchanged (null
// ones too: the danger-zone events always carry none). A raise runs the handlers subscribed when
// it began, in subscription order, and allocates nothing.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "framework/level/events_manager.h"

namespace engine {
// Forward declarations are enough for these classes because the signatures use pointers to them.
// Vector3 travels by value and needs its full type.
class CharacterController;
}  // namespace engine
namespace engine::splines {
class SplinePath;
}  // namespace engine::splines
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
class MinionBuildingController;
class UpgradeBuildingController;
}  // namespace Corvane::Game::LevelMechanics::Building
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
class EnemyCharacterController;
class MinionCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character
namespace Corvane::Game::LevelMechanics::Collectible {
class CollectibleController;
}
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelManagement {

class LevelDataSO;
class LevelController;

// Deriving from the framework hub lets code that knows just the base reach the framework events on
// this same component. The copy constructor is written out because a copy needs its own room for
// handlers; declaring it also means that no move constructor is generated.
class EventsManager : public Framework::Level::EventsManager {
    PL_COMPONENT(EventsManager, Framework::Level::EventsManager,
                 "Corvane.Game.LevelManagement.EventsManager")
public:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using MinionBuildingController = LevelMechanics::Building::MinionBuildingController;
    using UpgradeBuildingController = LevelMechanics::Building::UpgradeBuildingController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using EnemyCharacterController = LevelMechanics::Character::EnemyCharacterController;
    using MinionCharacterController = LevelMechanics::Character::MinionCharacterController;
    using CollectibleController = LevelMechanics::Collectible::CollectibleController;
    using DangerZoneTriggerController = LevelMechanics::Zone::DangerZoneTriggerController;
    // A path of the spline toolkit.
    using SplineComputer = engine::splines::SplinePath;

    using AfterLevelSpawnedDelegate = void(const LevelDataSO* levelData);
    // The asset pointer itself identifies the level, so handlers compare addresses. It is const
    // because the asset is a template that handlers must not change.
    engine::Event<AfterLevelSpawnedDelegate> AfterLevelSpawned;

    using AfterDangerStartDelegate = void(LevelController* levelController);
    // Raised by DangerStarted. LevelController sends it with its own bIsDanger already true, so a
    // handler that reads the flag sees the new state. Controllers of other levels on this hub hear
    // it as well, so a handler has to decide whether the level concerns it.
    engine::Event<AfterDangerStartDelegate> AfterDangerStart;

    using AfterDangerPassDelegate = void(LevelController* levelController);
    // Raised by DangerPassed, with bIsDanger already back to false on the sending controller. In
    // an undisturbed loop it follows AfterDangerStart by fDangerDuration seconds.
    engine::Event<AfterDangerPassDelegate> AfterDangerPass;

    using OnTutorialPassedDelegate = void(const LevelDataSO* levelData);
    engine::Event<OnTutorialPassedDelegate> OnTutorialPassed;

    using OnPlayerSpawnedDelegate = void(PlayerCharacterController* character);
    // The current level's controller stores this character and later finds the path to tint
    // through it. A replacement character has to be announced here too, or the controller keeps
    // using the old one.
    engine::Event<OnPlayerSpawnedDelegate> OnPlayerSpawned;

    using OnPlayerSwitchedSplineDelegate = void(PlayerCharacterController* character,
                                                SplineComputer* splineFrom,
                                                SplineComputer* splineTo);
    // The path being left comes before the path being joined. Both have the same type, so a
    // swapped pair compiles.
    engine::Event<OnPlayerSwitchedSplineDelegate> OnPlayerSwitchedSpline;

    using OnPlayerPaintStackChangeDelegate = void(PlayerCharacterController* character,
                                                  std::int32_t nPaintStack);
    // Shares its signature with OnPlayerPaintStackCapacityChange, so a handler connected to the
    // wrong one of the two compiles and reads a capacity as a count.
    engine::Event<OnPlayerPaintStackChangeDelegate> OnPlayerPaintStackChange;

    using OnPlayerPaintStackCapacityReachesMaxDelegate = void(PlayerCharacterController* character);
    // Carries no number; a handler that needs the capacity has to get it elsewhere.
    engine::Event<OnPlayerPaintStackCapacityReachesMaxDelegate>
        OnPlayerPaintStackCapacityReachesMax;

    using OnPlayerPaintStackCapacityChangeDelegate = void(PlayerCharacterController* character,
                                                          std::int32_t nPaintStackCapacity);
    engine::Event<OnPlayerPaintStackCapacityChangeDelegate> OnPlayerPaintStackCapacityChange;

    using OnPlayerStartedMovingDelegate = void(PlayerCharacterController* character);
    engine::Event<OnPlayerStartedMovingDelegate> OnPlayerStartedMoving;

    using OnPlayerStoppedMovingDelegate = void(PlayerCharacterController* character);
    engine::Event<OnPlayerStoppedMovingDelegate> OnPlayerStoppedMoving;

    using OnPlayerEntersDangerZoneDelegate = void(DangerZoneTriggerController* dangerZone);
    // The raise itself is the news. A handler must not dereference the argument, and
    // LevelController leaves it unnamed.
    engine::Event<OnPlayerEntersDangerZoneDelegate> OnPlayerEntersDangerZone;

    using OnPlayerExitsDangerZoneDelegate = void(DangerZoneTriggerController* dangerZone);
    engine::Event<OnPlayerExitsDangerZoneDelegate> OnPlayerExitsDangerZone;

    using OnPlayerInteractsWithsProductionUnitDelegate = void(MinionBuildingController* building);
    engine::Event<OnPlayerInteractsWithsProductionUnitDelegate>
        OnPlayerInteractsWithsProductionUnit;

    using OnPlayerInteractsWithsUpgradeUnitDelegate = void(UpgradeBuildingController* building);
    engine::Event<OnPlayerInteractsWithsUpgradeUnitDelegate> OnPlayerInteractsWithsUpgradeUnit;

    using OnPlayerFiredShotDelegate = void(PlayerCharacterController* character);
    engine::Event<OnPlayerFiredShotDelegate> OnPlayerFiredShot;

    using OnPlayerShootsTowerDelegate = void(PlayerCharacterController* character,
                                             EnemyTowerController* enemyTower);
    // Each raise is worth coins: LevelController answers with a payment of nCoinsPerPlayerHit, so
    // one hit should raise it once.
    engine::Event<OnPlayerShootsTowerDelegate> OnPlayerShootsTower;

    using OnPlayerGotDamageDelegate = void(PlayerCharacterController* player,
                                           EnemyCharacterController* enemy);
    // Names the enemy but not the place, while OnPlayerGotDamageAtPoint gives the place but not
    // the enemy. Neither method raises the other event, so a hit that should reach both kinds of
    // listener needs both calls.
    engine::Event<OnPlayerGotDamageDelegate> OnPlayerGotDamage;

    using OnPlayerGotDamageAtPointDelegate = void(PlayerCharacterController* player,
                                                  engine::Vector3 v3HitPoint);
    engine::Event<OnPlayerGotDamageAtPointDelegate> OnPlayerGotDamageAtPoint;

    using OnCharacterStartedMovingDelegate = void(engine::CharacterController* character);
    // Independent of OnPlayerStartedMoving: announcing one does not announce the other, even when
    // the character is the player.
    engine::Event<OnCharacterStartedMovingDelegate> OnCharacterStartedMoving;

    using OnCharacterStoppedMovingDelegate = void(engine::CharacterController* character);
    engine::Event<OnCharacterStoppedMovingDelegate> OnCharacterStoppedMoving;

    using OnMinionSpawnDelegate = void(MinionCharacterController* minion);
    engine::Event<OnMinionSpawnDelegate> OnMinionSpawn;

    using OnMinionExplodeDelegate = void(MinionCharacterController* minion);
    engine::Event<OnMinionExplodeDelegate> OnMinionExplode;

    using OnMinionHitsTowerDelegate = void(EnemyTowerController* tower,
                                           MinionCharacterController* minion);
    // The tower comes first here, whereas OnPlayerShootsTower puts it second. LevelController pays
    // nCoinsPerMinionHit for each raise.
    engine::Event<OnMinionHitsTowerDelegate> OnMinionHitsTower;

    using OnCharacterTargetPositionSetDelegate = void(engine::CharacterController* character,
                                                      engine::Vector3 v3TargetPosition);
    // First of two phases. Its handlers have all returned before AfterCharacterTargetPositionSet
    // begins.
    engine::Event<OnCharacterTargetPositionSetDelegate> OnCharacterTargetPositionSet;

    using AfterCharacterTargetPositionSetDelegate = void(engine::CharacterController* character,
                                                         engine::Vector3 v3TargetPosition);
    // Second phase, for handlers that rely on what the On handlers did with the same position.
    // Subscribing here gives that order regardless of who subscribed first.
    engine::Event<AfterCharacterTargetPositionSetDelegate> AfterCharacterTargetPositionSet;

    using OnCollectibleGrabbedDelegate = void(CollectibleController* collectible);
    engine::Event<OnCollectibleGrabbedDelegate> OnCollectibleGrabbed;

    using OnPlayerMovementSpeedUpgradeDelegate = void(std::int32_t nLevel, std::int32_t nPrice);
    // Level comes before price. Both are plain integers, here and in the three upgrade events
    // below, so the compiler does not catch a swap.
    engine::Event<OnPlayerMovementSpeedUpgradeDelegate> OnPlayerMovementSpeedUpgrade;

    using OnPlayerCapacityUpgradeDelegate = void(std::int32_t nLevel, std::int32_t nPrice);
    engine::Event<OnPlayerCapacityUpgradeDelegate> OnPlayerCapacityUpgrade;

    using OnPlayerDamagePowerUpgradeDelegate = void(std::int32_t nLevel, std::int32_t nPrice);
    engine::Event<OnPlayerDamagePowerUpgradeDelegate> OnPlayerDamagePowerUpgrade;

    using OnPlayerMinionPowerUpgradeDelegate = void(std::int32_t nLevel, std::int32_t nPrice);
    engine::Event<OnPlayerMinionPowerUpgradeDelegate> OnPlayerMinionPowerUpgrade;

    using OnEnemyTowerDieDelegate = void(EnemyTowerController* enemyTower);
    // Raise it once the tower's nDamage has reached nHealth, because LevelController counts the
    // living towers in its handler. If the last tower has 10 health, a raise at 9 damage still
    // finds one alive and the level goes on; at 10 the count is 0 and the level can complete.
    engine::Event<OnEnemyTowerDieDelegate> OnEnemyTowerDie;

    using OnEnemyFiredShotAtPlayerDelegate = void(EnemyCharacterController* enemy,
                                                  PlayerCharacterController* player);
    // The shooter comes first and its target second. It reports the shot, not a hit, which has its
    // own damage events.
    engine::Event<OnEnemyFiredShotAtPlayerDelegate> OnEnemyFiredShotAtPlayer;

    using OnButtonPlayerMovementSpeedUpgradeClickDelegate = void();
    // The click events carry no data and stand apart from the upgrade events above. Whoever
    // handles the click must raise the upgrade event if the upgrade goes through.
    engine::Event<OnButtonPlayerMovementSpeedUpgradeClickDelegate>
        OnButtonPlayerMovementSpeedUpgradeClick;

    using OnButtonPlayerCapacityUpgradeClickDelegate = void();
    engine::Event<OnButtonPlayerCapacityUpgradeClickDelegate> OnButtonPlayerCapacityUpgradeClick;

    using OnButtonPlayerDamagePowerUpgradeClickDelegate = void();
    engine::Event<OnButtonPlayerDamagePowerUpgradeClickDelegate>
        OnButtonPlayerDamagePowerUpgradeClick;

    using OnButtonPlayerMinionPowerUpgradeClickDelegate = void();
    engine::Event<OnButtonPlayerMinionPowerUpgradeClickDelegate>
        OnButtonPlayerMinionPowerUpgradeClick;

    // Both constructors must reserve, since neither calls the other.
    EventsManager();
    // Gameplay subscriptions stay with the original; a copied hub has to be subscribed to afresh.
    EventsManager(const EventsManager& other);

    // Each raises the event of its name; CharacterTargetPositionSet raises
    // OnCharacterTargetPositionSet and then AfterCharacterTargetPositionSet.
    void LevelSpawned(const LevelDataSO* levelData);
    // Pass the controller whose danger spell began, after its own state has been updated.
    void DangerStarted(LevelController* levelController);
    void DangerPassed(LevelController* levelController);
    void TutorialPassed(const LevelDataSO* levelData);
    void PlayerSpawned(PlayerCharacterController* character);
    void PlayerSwitchedSpline(PlayerCharacterController* character, SplineComputer* splineFrom,
                              SplineComputer* splineTo);
    void PlayerPaintStackChange(PlayerCharacterController* character, std::int32_t nPaintStack);
    void PlayerPaintStackCapacityReachesMax(PlayerCharacterController* character);
    void PlayerPaintStackCapacityChange(PlayerCharacterController* character,
                                        std::int32_t nPaintStackCapacity);
    void PlayerStartedMoving(PlayerCharacterController* character);
    void PlayerStoppedMoving(PlayerCharacterController* character);
    void PlayerEntersDangerZone(DangerZoneTriggerController* dangerZone);
    void PlayerExitsDangerZone(DangerZoneTriggerController* dangerZone);
    void PlayerInteractsWithsProductionUnit(MinionBuildingController* building);
    void PlayerInteractsWithsUpgradeUnit(UpgradeBuildingController* building);
    void PlayerFiredShot(PlayerCharacterController* character);
    void PlayerShootsTower(PlayerCharacterController* character, EnemyTowerController* enemyTower);
    void PlayerGotDamage(PlayerCharacterController* player, EnemyCharacterController* enemy);
    void PlayerGotDamageAtPoint(PlayerCharacterController* player, engine::Vector3 v3HitPos);
    void CharacterStartedMoving(engine::CharacterController* character);
    void CharacterStoppedMoving(engine::CharacterController* character);
    void MinionSpawned(MinionCharacterController* minion);
    void MinionExploded(MinionCharacterController* minion);
    void MinionHitsTower(EnemyTowerController* tower, MinionCharacterController* minion);
    // The position is taken by value, so both raises send the same one whatever the first handlers
    // do.
    void CharacterTargetPositionSet(engine::CharacterController* character,
                                    engine::Vector3 v3TargetPosition);
    void CollectibleGrabbed(CollectibleController* collectible);
    void PlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void PlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void PlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void PlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    // Handlers still receive the tower pointer, so the tower has to exist until this call returns.
    void EnemyTowerDie(EnemyTowerController* enemyTower);
    void EnemyFiredShotAtPlayer(EnemyCharacterController* enemy, PlayerCharacterController* player);
    void ButtonPlayerMovementSpeedUpgradeClick();
    void ButtonPlayerCapacityUpgradeClick();
    void ButtonPlayerDamagePowerUpgradeClick();
    void ButtonPlayerMinionPowerUpgradeClick();

private:
    // Touches just the events declared in this class. Call it from any constructor added later.
    void ReserveGameplayHandlers();
};

}  // namespace Corvane::Game::LevelManagement
