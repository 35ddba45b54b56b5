#pragma once
// The gameplay hub's events, the one list of them, in declaration order. PL_GAMEPLAY_EVENTS(X,
// PAIR) calls X(Event, RaiseOperation, HandlerRoom, (parameters), (arguments)) for an event raised
// by an operation of its own, and PAIR(First, Second, RaiseOperation, HandlerRoom, (parameters),
// (arguments)) for two events one operation raises in that order. Types are the hub's names.
// Rooms: every section, enemy and tower of a chunk listens to the crowded ones. Above each row:
// who raises it and when, and which arguments may be null. Everything raises through the hub's
// operation (hub->PlayerFiredShot(player)), never with the event's own Raise.
#include <cstdint>

// clang-format off
#define PL_GAMEPLAY_EVENTS(X, PAIR) \
    /* AfterLevelSpawned: level manager's level start, one frame after the chunk is placed and one before the player; the chunk's data asset, never null. */ \
    X(AfterLevelSpawned, LevelSpawned, kHandlerRoom, (const LevelDataSO* levelData), (levelData)) \
    /* AfterDangerStart: level controller's danger loop as a danger phase begins; that controller, never null. */ \
    X(AfterDangerStart, DangerStarted, kCrowdedHandlerRoom, (LevelController* levelController), (levelController)) \
    /* AfterDangerPass: level controller's danger loop as a danger phase ends; that controller, never null. */ \
    X(AfterDangerPass, DangerPassed, kCrowdedHandlerRoom, (LevelController* levelController), (levelController)) \
    /* OnTutorialPassed: nothing in the game raises it (the play view listens). */ \
    X(OnTutorialPassed, TutorialPassed, kHandlerRoom, (const LevelDataSO* levelData), (levelData)) \
    /* OnPlayerSpawned: level manager once it has placed the new player; null only for a player template without the player component. */ \
    X(OnPlayerSpawned, PlayerSpawned, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    /* OnPlayerSwitchedSpline: player movement once the player stands on the next path at a junction; player, old and new path never null. */ \
    X(OnPlayerSwitchedSpline, PlayerSwitchedSpline, kCrowdedHandlerRoom, (PlayerCharacterController* character, SplineComputer* splineFrom, SplineComputer* splineTo), (character, splineFrom, splineTo)) \
    /* OnPlayerPaintStackChange: player character on every change of its stack, with the new count; never null. */ \
    X(OnPlayerPaintStackChange, PlayerPaintStackChange, kHandlerRoom, (PlayerCharacterController* character, std::int32_t nPaintStack), (character, nPaintStack)) \
    /* OnPlayerPaintStackCapacityReachesMax: player character when a grab leaves the stack at or above capacity; never null. */ \
    X(OnPlayerPaintStackCapacityReachesMax, PlayerPaintStackCapacityReachesMax, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    /* OnPlayerPaintStackCapacityChange: player character on every change of its capacity, with the new capacity; never null. */ \
    X(OnPlayerPaintStackCapacityChange, PlayerPaintStackCapacityChange, kHandlerRoom, (PlayerCharacterController* character, std::int32_t nPaintStackCapacity), (character, nPaintStackCapacity)) \
    /* OnPlayerStartedMoving: player movement when moving is switched on; the player, never null in a level. */ \
    X(OnPlayerStartedMoving, PlayerStartedMoving, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    /* OnPlayerStoppedMoving: player movement when moving is switched off; the player, never null in a level. */ \
    X(OnPlayerStoppedMoving, PlayerStoppedMoving, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    /* OnPlayerEntersDangerZone: player movement's frame check when the player enters its path's danger stretch; the zone is ALWAYS null. */ \
    X(OnPlayerEntersDangerZone, PlayerEntersDangerZone, kCrowdedHandlerRoom, (DangerZoneTriggerController* dangerZone), (dangerZone)) \
    /* OnPlayerExitsDangerZone: player movement's frame check when the player leaves the danger stretch; the zone is ALWAYS null. */ \
    X(OnPlayerExitsDangerZone, PlayerExitsDangerZone, kCrowdedHandlerRoom, (DangerZoneTriggerController* dangerZone), (dangerZone)) \
    /* OnPlayerInteractsWithsProductionUnit: player interaction loop while the standing player overlaps a production unit; never null. */ \
    X(OnPlayerInteractsWithsProductionUnit, PlayerInteractsWithsProductionUnit, kHandlerRoom, (MinionBuildingController* building), (building)) \
    /* OnPlayerInteractsWithsUpgradeUnit: player interaction loop while the standing player overlaps an upgrade unit; never null. */ \
    X(OnPlayerInteractsWithsUpgradeUnit, PlayerInteractsWithsUpgradeUnit, kHandlerRoom, (UpgradeBuildingController* building), (building)) \
    /* OnPlayerFiredShot: player shooting loop for each shot (every 0.2 s in a danger stretch outside danger phases); never null. */ \
    X(OnPlayerFiredShot, PlayerFiredShot, kHandlerRoom, (PlayerCharacterController* character), (character)) \
    /* OnPlayerShootsTower: player character when a shot reaches its tower, just before the tower takes the damage; neither null. */ \
    X(OnPlayerShootsTower, PlayerShootsTower, kHandlerRoom, (PlayerCharacterController* character, EnemyTowerController* enemyTower), (character, enemyTower)) \
    /* OnPlayerGotDamage: nothing in the game raises it. */ \
    X(OnPlayerGotDamage, PlayerGotDamage, kHandlerRoom, (PlayerCharacterController* player, EnemyCharacterController* enemy), (player, enemy)) \
    /* OnPlayerGotDamageAtPoint: enemy character when its bullet has flown 0.5 s, with the point it was aimed at; the player never null. */ \
    X(OnPlayerGotDamageAtPoint, PlayerGotDamageAtPoint, kHandlerRoom, (PlayerCharacterController* player, engine::Vector3 v3HitPoint), (player, v3HitPoint)) \
    /* OnCharacterStartedMoving: nothing in the game raises it. */ \
    X(OnCharacterStartedMoving, CharacterStartedMoving, kHandlerRoom, (engine::CharacterController* character), (character)) \
    /* OnCharacterStoppedMoving: nothing in the game raises it. */ \
    X(OnCharacterStoppedMoving, CharacterStoppedMoving, kHandlerRoom, (engine::CharacterController* character), (character)) \
    /* OnMinionSpawn: nothing in the game raises it (haptics listens). */ \
    X(OnMinionSpawn, MinionSpawned, kHandlerRoom, (MinionCharacterController* minion), (minion)) \
    /* OnMinionExplode: nothing in the game raises it. */ \
    X(OnMinionExplode, MinionExploded, kHandlerRoom, (MinionCharacterController* minion), (minion)) \
    /* OnMinionHitsTower: minion interaction when a minion reaches its living target, just before the tower takes the damage; neither null. */ \
    X(OnMinionHitsTower, MinionHitsTower, kHandlerRoom, (EnemyTowerController* tower, MinionCharacterController* minion), (tower, minion)) \
    /* OnCharacterTargetPositionSet: nothing in the game raises the pair (On, then After). */ \
    PAIR(OnCharacterTargetPositionSet, AfterCharacterTargetPositionSet, CharacterTargetPositionSet, kHandlerRoom, (engine::CharacterController* character, engine::Vector3 v3TargetPosition), (character, v3TargetPosition)) \
    /* OnCollectibleGrabbed: player interaction on contact with an enabled collectible while the stack has room, before the collectible's own grab; never null. */ \
    X(OnCollectibleGrabbed, CollectibleGrabbed, kHandlerRoom, (CollectibleController* collectible), (collectible)) \
    /* OnPlayerMovementSpeedUpgrade: level manager when a purchase is affordable, with the new level and the price (the same for the three below). */ \
    X(OnPlayerMovementSpeedUpgrade, PlayerMovementSpeedUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    /* OnPlayerCapacityUpgrade: level manager, capacity purchase. */ \
    X(OnPlayerCapacityUpgrade, PlayerCapacityUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    /* OnPlayerDamagePowerUpgrade: level manager, damage-power purchase. */ \
    X(OnPlayerDamagePowerUpgrade, PlayerDamagePowerUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    /* OnPlayerMinionPowerUpgrade: level manager, minion-power purchase. */ \
    X(OnPlayerMinionPowerUpgrade, PlayerMinionPowerUpgrade, kHandlerRoom, (std::int32_t nLevel, std::int32_t nPrice), (nLevel, nPrice)) \
    /* OnEnemyTowerDie: enemy tower once its damage reaches its health; never null. */ \
    X(OnEnemyTowerDie, EnemyTowerDie, kCrowdedHandlerRoom, (EnemyTowerController* enemyTower), (enemyTower)) \
    /* OnEnemyFiredShotAtPlayer: enemy interaction's shooting loop for each shot; enemy and player never null. */ \
    X(OnEnemyFiredShotAtPlayer, EnemyFiredShotAtPlayer, kCrowdedHandlerRoom, (EnemyCharacterController* enemy, PlayerCharacterController* player), (enemy, player)) \
    /* OnButtonPlayerMovementSpeedUpgradeClick: play view's movement-speed button (the same for the three below: their own buttons). */ \
    X(OnButtonPlayerMovementSpeedUpgradeClick, ButtonPlayerMovementSpeedUpgradeClick, kHandlerRoom, (), ()) \
    /* OnButtonPlayerCapacityUpgradeClick: play view's capacity button. */ \
    X(OnButtonPlayerCapacityUpgradeClick, ButtonPlayerCapacityUpgradeClick, kHandlerRoom, (), ()) \
    /* OnButtonPlayerDamagePowerUpgradeClick: play view's damage-power button. */ \
    X(OnButtonPlayerDamagePowerUpgradeClick, ButtonPlayerDamagePowerUpgradeClick, kHandlerRoom, (), ()) \
    /* OnButtonPlayerMinionPowerUpgradeClick: play view's minion-power button. */ \
    X(OnButtonPlayerMinionPowerUpgradeClick, ButtonPlayerMinionPowerUpgradeClick, kHandlerRoom, (), ())
// clang-format on
