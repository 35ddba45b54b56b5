/*
 * Raises the gameplay events of a level and readies their handler lists. Both constructors call
 * ReserveGameplayHandlers, so the lists have room before the first subscription arrives. After
 * that, a raising method hands its arguments straight to one event, or to two in the case of
 * CharacterTargetPositionSet, and returns once the handlers have run. Nothing here tests or stores
 * an argument, so the caller answers for what it passes and a handler decides whether the event
 * concerns it.
 */
#include "game/level_management/events_manager.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(EventsManager);

// A new hub starts with empty gameplay lists that already have room.
EventsManager::EventsManager() {
    ReserveGameplayHandlers();
}

// Just the base part is copied. The gameplay events are not named in the initialiser list, so they
// are default-constructed: the copy starts without the gameplay handlers of the original, and
// listeners must subscribe to the copy itself. The reserved room does not come across either,
// hence the call.
EventsManager::EventsManager(const EventsManager& other) : Framework::Level::EventsManager(other) {
    ReserveGameplayHandlers();
}

// Each gameplay event belongs in one of the two lists below. A newly added event that is left out
// gets no room in advance.
void EventsManager::ReserveGameplayHandlers() {
    // The events differ in type because their signatures differ, so the pack is generic. It is
    // taken by reference so that Reserve acts on the members and not on copies, and the comma fold
    // calls it once per event.
    auto reserve = [](std::size_t n, auto&... events) { (events.Reserve(n), ...); };
    reserve(kHandlerRoom, AfterLevelSpawned, OnTutorialPassed, OnPlayerSpawned,
            OnPlayerPaintStackChange, OnPlayerPaintStackCapacityReachesMax,
            OnPlayerPaintStackCapacityChange, OnPlayerStartedMoving, OnPlayerStoppedMoving,
            OnPlayerInteractsWithsProductionUnit, OnPlayerInteractsWithsUpgradeUnit,
            OnPlayerFiredShot, OnPlayerShootsTower, OnPlayerGotDamage, OnPlayerGotDamageAtPoint,
            OnCharacterStartedMoving, OnCharacterStoppedMoving, OnMinionSpawn, OnMinionExplode,
            OnMinionHitsTower, OnCharacterTargetPositionSet, AfterCharacterTargetPositionSet,
            OnCollectibleGrabbed, OnPlayerMovementSpeedUpgrade, OnPlayerCapacityUpgrade,
            OnPlayerDamagePowerUpgrade, OnPlayerMinionPowerUpgrade,
            OnButtonPlayerMovementSpeedUpgradeClick, OnButtonPlayerCapacityUpgradeClick,
            OnButtonPlayerDamagePowerUpgradeClick, OnButtonPlayerMinionPowerUpgradeClick);
    // Every section, enemy and tower of a chunk listens to these.
    reserve(kCrowdedHandlerRoom, AfterDangerStart, AfterDangerPass, OnPlayerSwitchedSpline,
            OnPlayerEntersDangerZone, OnPlayerExitsDangerZone, OnEnemyTowerDie,
            OnEnemyFiredShotAtPlayer);
}

void EventsManager::LevelSpawned(const LevelDataSO* levelData) {
    AfterLevelSpawned.Raise(levelData);
}

// When called from the controller's danger loop, the handlers run inside that loop, and its next
// wait begins after they have returned.
void EventsManager::DangerStarted(LevelController* levelController) {
    AfterDangerStart.Raise(levelController);
}

void EventsManager::DangerPassed(LevelController* levelController) {
    AfterDangerPass.Raise(levelController);
}

void EventsManager::TutorialPassed(const LevelDataSO* levelData) {
    OnTutorialPassed.Raise(levelData);
}

void EventsManager::PlayerSpawned(PlayerCharacterController* character) {
    OnPlayerSpawned.Raise(character);
}

// Nothing checks that the two paths differ, so a handler that cares must compare them.
void EventsManager::PlayerSwitchedSpline(PlayerCharacterController* character,
                                         SplineComputer* splineFrom, SplineComputer* splineTo) {
    OnPlayerSwitchedSpline.Raise(character, splineFrom, splineTo);
}

// The hub remembers no earlier count; a handler that needs the difference has to keep the last
// value itself.
void EventsManager::PlayerPaintStackChange(PlayerCharacterController* character,
                                           std::int32_t nPaintStack) {
    OnPlayerPaintStackChange.Raise(character, nPaintStack);
}

void EventsManager::PlayerPaintStackCapacityReachesMax(PlayerCharacterController* character) {
    OnPlayerPaintStackCapacityReachesMax.Raise(character);
}

void EventsManager::PlayerPaintStackCapacityChange(PlayerCharacterController* character,
                                                   std::int32_t nPaintStackCapacity) {
    OnPlayerPaintStackCapacityChange.Raise(character, nPaintStackCapacity);
}

void EventsManager::PlayerStartedMoving(PlayerCharacterController* character) {
    OnPlayerStartedMoving.Raise(character);
}

void EventsManager::PlayerStoppedMoving(PlayerCharacterController* character) {
    OnPlayerStoppedMoving.Raise(character);
}

// Entries and exits are neither paired nor counted here, so a second entry without an exit is
// passed on like the first.
void EventsManager::PlayerEntersDangerZone(DangerZoneTriggerController* dangerZone) {
    OnPlayerEntersDangerZone.Raise(dangerZone);
}

void EventsManager::PlayerExitsDangerZone(DangerZoneTriggerController* dangerZone) {
    OnPlayerExitsDangerZone.Raise(dangerZone);
}

void EventsManager::PlayerInteractsWithsProductionUnit(MinionBuildingController* building) {
    OnPlayerInteractsWithsProductionUnit.Raise(building);
}

void EventsManager::PlayerInteractsWithsUpgradeUnit(UpgradeBuildingController* building) {
    OnPlayerInteractsWithsUpgradeUnit.Raise(building);
}

void EventsManager::PlayerFiredShot(PlayerCharacterController* character) {
    OnPlayerFiredShot.Raise(character);
}

void EventsManager::PlayerShootsTower(PlayerCharacterController* character,
                                      EnemyTowerController* enemyTower) {
    OnPlayerShootsTower.Raise(character, enemyTower);
}

void EventsManager::PlayerGotDamage(PlayerCharacterController* player,
                                    EnemyCharacterController* enemy) {
    OnPlayerGotDamage.Raise(player, enemy);
}

// The position travels by value, so a handler that alters its own copy does not affect the others.
void EventsManager::PlayerGotDamageAtPoint(PlayerCharacterController* player,
                                           engine::Vector3 v3HitPos) {
    OnPlayerGotDamageAtPoint.Raise(player, v3HitPos);
}

void EventsManager::CharacterStartedMoving(engine::CharacterController* character) {
    OnCharacterStartedMoving.Raise(character);
}

void EventsManager::CharacterStoppedMoving(engine::CharacterController* character) {
    OnCharacterStoppedMoving.Raise(character);
}

void EventsManager::MinionSpawned(MinionCharacterController* minion) {
    OnMinionSpawn.Raise(minion);
}

// The hub takes no hold on the minion; handlers should finish with the pointer during the raise or
// keep their own reference.
void EventsManager::MinionExploded(MinionCharacterController* minion) {
    OnMinionExplode.Raise(minion);
}

void EventsManager::MinionHitsTower(EnemyTowerController* tower,
                                    MinionCharacterController* minion) {
    OnMinionHitsTower.Raise(tower, minion);
}

// If an On handler sets another target, the inner call finishes both of its raises before the
// outer After raise begins. After handlers then hear the newer position first and the older one
// last.
void EventsManager::CharacterTargetPositionSet(engine::CharacterController* character,
                                               engine::Vector3 v3TargetPosition) {
    OnCharacterTargetPositionSet.Raise(character, v3TargetPosition);
    AfterCharacterTargetPositionSet.Raise(character, v3TargetPosition);
}

void EventsManager::CollectibleGrabbed(CollectibleController* collectible) {
    OnCollectibleGrabbed.Raise(collectible);
}

// Announces an upgrade and nothing more: no coins are taken and no level is stored here.
void EventsManager::PlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    OnPlayerMovementSpeedUpgrade.Raise(nLevel, nPrice);
}

void EventsManager::PlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    OnPlayerCapacityUpgrade.Raise(nLevel, nPrice);
}

void EventsManager::PlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    OnPlayerDamagePowerUpgrade.Raise(nLevel, nPrice);
}

void EventsManager::PlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    OnPlayerMinionPowerUpgrade.Raise(nLevel, nPrice);
}

// LevelController can complete the level inside this raise, so the caller must expect the run to
// be over when the call returns.
void EventsManager::EnemyTowerDie(EnemyTowerController* enemyTower) {
    OnEnemyTowerDie.Raise(enemyTower);
}

void EventsManager::EnemyFiredShotAtPlayer(EnemyCharacterController* enemy,
                                           PlayerCharacterController* player) {
    OnEnemyFiredShotAtPlayer.Raise(enemy, player);
}

// Passes the click on without testing the price, and does not raise the matching upgrade event.
void EventsManager::ButtonPlayerMovementSpeedUpgradeClick() {
    OnButtonPlayerMovementSpeedUpgradeClick.Raise();
}

void EventsManager::ButtonPlayerCapacityUpgradeClick() {
    OnButtonPlayerCapacityUpgradeClick.Raise();
}

void EventsManager::ButtonPlayerDamagePowerUpgradeClick() {
    OnButtonPlayerDamagePowerUpgradeClick.Raise();
}

void EventsManager::ButtonPlayerMinionPowerUpgradeClick() {
    OnButtonPlayerMinionPowerUpgradeClick.Raise();
}

}  // namespace Corvane::Game::LevelManagement
