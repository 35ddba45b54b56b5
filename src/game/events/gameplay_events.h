#pragma once
// The gameplay hub's events, the one list of them, in declaration order. PL_GAMEPLAY_EVENTS(X,
// PAIR) calls X(Event, RaiseOperation, HandlerRoom, (parameters), (arguments)) for an event raised
// by an operation of its own, and PAIR(First, Second, RaiseOperation, HandlerRoom, (parameters),
// (arguments)) for two events one operation raises in that order. Types are the hub's names.
// Rooms: every section, enemy and tower of a chunk listens to the crowded ones.
#include <cstdint>

// clang-format off
#define PL_GAMEPLAY_EVENTS(X, PAIR) \
    X(AfterLevelSpawned, LevelSpawned, kHandlerRoom, (const LevelDataSO* levelData), (levelData)) \
    X(AfterDangerStart, DangerStarted, kCrowdedHandlerRoom, (LevelController* levelController), (levelController)) \
    X(AfterDangerPass, DangerPassed, kCrowdedHandlerRoom, (LevelController* levelController), (levelController)) \
    X(OnTutorialPassed, TutorialPassed, kHandlerRoom, (const LevelDataSO* levelData), (levelData)) \
    X(OnPlayerSpawned, PlayerSpawned, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    X(OnPlayerSwitchedSpline, PlayerSwitchedSpline, kCrowdedHandlerRoom, (PlayerCharacterController* character, SplineComputer* splineFrom, SplineComputer* splineTo), (character, splineFrom, splineTo)) \
    X(OnPlayerPaintStackChange, PlayerPaintStackChange, kHandlerRoom, (PlayerCharacterController* character, std::int32_t nPaintStack), (character, nPaintStack)) \
    X(OnPlayerPaintStackCapacityReachesMax, PlayerPaintStackCapacityReachesMax, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    X(OnPlayerPaintStackCapacityChange, PlayerPaintStackCapacityChange, kHandlerRoom, (PlayerCharacterController* character, std::int32_t nPaintStackCapacity), (character, nPaintStackCapacity)) \
    X(OnPlayerStartedMoving, PlayerStartedMoving, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    X(OnPlayerStoppedMoving, PlayerStoppedMoving, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    X(OnPlayerEntersDangerZone, PlayerEntersDangerZone, kCrowdedHandlerRoom, (DangerZoneTriggerController* dangerZone), (dangerZone)) \
    X(OnPlayerExitsDangerZone, PlayerExitsDangerZone, kCrowdedHandlerRoom, (DangerZoneTriggerController* dangerZone), (dangerZone)) \
    X(OnPlayerInteractsWithsProductionUnit, PlayerInteractsWithsProductionUnit, kHandlerRoom, (MinionBuildingController* building), (building)) \
    X(OnPlayerInteractsWithsUpgradeUnit, PlayerInteractsWithsUpgradeUnit, kHandlerRoom, (UpgradeBuildingController* building), (building)) \
    X(OnPlayerFiredShot, PlayerFiredShot, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    X(OnPlayerShootsTower, PlayerShootsTower, kHandlerRoom, (PlayerCharacterController* character, EnemyTowerController* enemyTower), (character, enemyTower)) \
    X(OnPlayerGotDamage, PlayerGotDamage, kHandlerRoom, (PlayerCharacterController* player, EnemyCharacterController* enemy), (player, enemy)) \
    X(OnPlayerGotDamageAtPoint, PlayerGotDamageAtPoint, kHandlerRoom, (PlayerCharacterController* player, engine::Vector3 v3HitPoint), (player, v3HitPoint)) \
    X(OnCharacterStartedMoving, CharacterStartedMoving, kHandlerRoom, (engine::CharacterController* character), (character)) \
    X(OnCharacterStoppedMoving, CharacterStoppedMoving, kHandlerRoom, (engine::CharacterController* character), (character)) \
    X(OnMinionSpawn, MinionSpawned, kHandlerRoom, (MinionCharacterController* minion), (minion)) \
    X(OnMinionExplode, MinionExploded, kHandlerRoom, (MinionCharacterController* minion), (minion)) \
    X(OnMinionHitsTower, MinionHitsTower, kHandlerRoom, (EnemyTowerController* tower, MinionCharacterController* minion), (tower, minion)) \
    PAIR(OnCharacterTargetPositionSet, AfterCharacterTargetPositionSet, CharacterTargetPositionSet, kHandlerRoom, (engine::CharacterController* character, engine::Vector3 v3TargetPosition), (character, v3TargetPosition)) \
    X(OnCollectibleGrabbed, CollectibleGrabbed, kHandlerRoom, (CollectibleController* collectible), (collectible)) \
    X(OnPlayerMovementSpeedUpgrade, PlayerMovementSpeedUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    X(OnPlayerCapacityUpgrade, PlayerCapacityUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    X(OnPlayerDamagePowerUpgrade, PlayerDamagePowerUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    X(OnPlayerMinionPowerUpgrade, PlayerMinionPowerUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    X(OnEnemyTowerDie, EnemyTowerDie, kCrowdedHandlerRoom, (EnemyTowerController* enemyTower), (enemyTower)) \
    X(OnEnemyFiredShotAtPlayer, EnemyFiredShotAtPlayer, kCrowdedHandlerRoom, (EnemyCharacterController* enemy, PlayerCharacterController* player), (enemy, player)) \
    X(OnButtonPlayerMovementSpeedUpgradeClick, ButtonPlayerMovementSpeedUpgradeClick, kHandlerRoom, (), ()) \
    X(OnButtonPlayerCapacityUpgradeClick, ButtonPlayerCapacityUpgradeClick, kHandlerRoom, (), ()) \
    X(OnButtonPlayerDamagePowerUpgradeClick, ButtonPlayerDamagePowerUpgradeClick, kHandlerRoom, (), ()) \
    X(OnButtonPlayerMinionPowerUpgradeClick, ButtonPlayerMinionPowerUpgradeClick, kHandlerRoom, (), ())
// clang-format on
