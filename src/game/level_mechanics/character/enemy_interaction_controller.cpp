/*
 * Decides when an enemy shoots and announces each shot on the gameplay hub; the bullet itself
 * belongs to EnemyCharacterController. Zone and danger events set two flags and restart or stop a
 * single routine, ShootingLoop. That routine checks all its conditions at the top of each round
 * and ends itself when one fails. Init must have supplied the character first, since the tower and
 * its attack radius are reached through it.
 */
#include "game/level_mechanics/character/enemy_interaction_controller.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "framework/game/motor.h"
#include "framework/level/events_manager.h"
#include "game/events/events_manager.h"
#include "game/events/level_in_play.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(EnemyInteractionController);

void EnemyInteractionController::OnStart() {
    Subscribe();
}

void EnemyInteractionController::OnDisable() {
    // Stops a pending shot as well as the loop, so a disabled enemy announces nothing more.
    StopShootingLoop();
    connections.DisconnectAll();
}

void EnemyInteractionController::Subscribe() {
    // The framework returns its general hub type; if the cast fails, nothing is connected and this
    // enemy never starts its loop.
    auto* hub =
        dynamic_cast<LevelManagement::EventsManager*>(Framework::Level::EventsManager::Hub());
    if (!hub)
        return;
    connections.Connect(hub->OnEnemyTowerDie, this, &EnemyInteractionController::OnEnemyTowerDie);
    connections.Connect(hub->OnPlayerEntersDangerZone, this,
                        &EnemyInteractionController::OnPlayerEntersDangerZone);
    connections.Connect(hub->OnPlayerExitsDangerZone, this,
                        &EnemyInteractionController::OnPlayerExitsDangerZone);
    connections.Connect(hub->AfterDangerStart, this, &EnemyInteractionController::AfterDangerStart);
    connections.Connect(hub->AfterDangerPass, this, &EnemyInteractionController::AfterDangerPass);
}

void EnemyInteractionController::Init(EnemyCharacterController* character) {
    capsuleCollider = GetComponent<engine::CapsuleCollider>();
    rigidbody = GetComponent<engine::Rigidbody>();
    enemyCharacterController = character;
    if (engine::Rigidbody* body = rigidbody.get()) {
        // Keeps the enemy standing still on its tower; EnemyCharacterController reverses both
        // settings when the tower dies.
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
    }
    bIsInitialized = true;
}

// Goes from the motor to its level manager to that level's player; a gap at any link gives null,
// which ends the shooting loop.
PlayerCharacterController* EnemyInteractionController::GetCurrentPlayer() {
    const Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    // Checked: scenes may register a level manager of another kind.
    const auto* level = motor ? motor->LevelManager<LevelManagement::LevelInPlay>() : nullptr;
    const auto* player = level ? level->LevelPlayer() : nullptr;
    return player ? player->get() : nullptr;
}

void EnemyInteractionController::RestartShootingLoop() {
    // Stopping first keeps it to one loop; a second running beside it would double the rate of
    // fire.
    StopShootingLoop();
    crShootingLoop = StartRoutine(ShootingLoop());
}

void EnemyInteractionController::StopShootingLoop() {
    // The handle is emptied afterwards, so repeated stops do nothing.
    if (crShootingLoop)
        StopRoutine(crShootingLoop);
    crShootingLoop = {};
}

// The first shot comes 0 to 1 s after the start. Later ones are 1 to 3 s apart: the 1 to 2 s pause
// after a shot plus the next round's 0 to 1 s delay.
engine::Routine EnemyInteractionController::ShootingLoop() {
    while (true) {
        const Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
        // Both flags are needed, and their events may come in either order. The first event starts
        // a loop that ends right here, and the second starts one that goes on.
        if (!motor || !motor->IsGamePlaying() || !bIsPlayerInDangerZone || !bIsDanger)
            co_return;
        EnemyCharacterController* character = enemyCharacterController.get();
        const EnemyTowerController* tower = character ? character->GetEnemyTower() : nullptr;
        // Held as a reference because it is used again after a wait, when the player may be gone.
        engine::Ref<PlayerCharacterController> player = GetCurrentPlayer();
        if (!tower || !player)
            co_return;
        const float fDistance =
            engine::math::Distance(transform()->position(), player->transform()->position());
        // A player exactly at the radius is still shot at. Once the loop ends here, only the next
        // zone entry or danger start begins it again.
        if (fDistance > tower->fAttackRadius)
            co_return;

        // The random delay keeps enemies started by the same event from firing together. Stopping
        // the routine during this wait cancels the shot.
        co_await engine::WaitForSeconds{engine::Random::Range(0.0f, 1.0f)};
        // Not checked again: a shot already on its way is fired.
        if (auto* hub = dynamic_cast<LevelManagement::EventsManager*>(
                Framework::Level::EventsManager::Hub()))
            hub->EnemyFiredShotAtPlayer(enemyCharacterController.get(), player.get());
        // At least a second passes before the conditions are checked again.
        co_await engine::WaitForSeconds{engine::Random::Range(1.0f, 2.0f)};
    }
}

void EnemyInteractionController::OnEnemyTowerDie(EnemyTowerController* tower) {
    if (!tower)
        return;
    const EnemyCharacterController* self = enemyCharacterController.get();
    const auto& enemies = tower->listEnemies;
    // Deaths of other towers leave this enemy's loop running.
    if (self && std::any_of(enemies.begin(), enemies.end(),
                            [self](const engine::Ref<EnemyCharacterController>& e) {
                                return e.get() == self;
                            }))
        StopShootingLoop();
}

void EnemyInteractionController::OnPlayerEntersDangerZone(DangerZoneTriggerController* dangerZone) {
    (void)dangerZone;
    // Set before the restart, because the new loop reads the flag in its first check.
    bIsPlayerInDangerZone = true;
    RestartShootingLoop();
}

void EnemyInteractionController::OnPlayerExitsDangerZone(DangerZoneTriggerController* dangerZone) {
    (void)dangerZone;
    bIsPlayerInDangerZone = false;
    StopShootingLoop();
}

void EnemyInteractionController::AfterDangerStart(LevelController* levelController) {
    (void)levelController;
    // The flag again precedes the restart; if the player is already inside a zone, shooting begins
    // now.
    bIsDanger = true;
    RestartShootingLoop();
}

void EnemyInteractionController::AfterDangerPass(LevelController* levelController) {
    (void)levelController;
    // The zone flag is left as it is, so a new danger phase can resume shooting without the player
    // entering again.
    bIsDanger = false;
    StopShootingLoop();
}

}  // namespace Corvane::Game::LevelMechanics::Character
