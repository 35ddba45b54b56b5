/*
 * Runs one enemy from activation to death, driven by events from the gameplay hub. OnStart gathers
 * the sibling components, connects the two hub handlers and hands this enemy to its interaction
 * and animation siblings. A shot event takes a bullet from the pool and starts a routine that
 * steers it, reports the damage and gives the bullet back. The death event throws the body off and
 * starts the tweens that darken and shrink it. Both handlers depend on fActivationTime, which
 * enabling sets and disabling or death resets to -1.
 */
#include "game/level_mechanics/character/enemy_character_controller.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "framework/level/events_manager.h"
#include "game/events/events_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/enemy_interaction_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/modules.h"
#include "pooling/pooling_manager.h"

#include "game/level_mechanics/character/enemy_animations_controller.h"
#include "game/rules/game_rules.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(EnemyCharacterController);

void EnemyCharacterController::OnEnable() {
    fActivationTime = engine::Time::time();
}

// The siblings' Init calls come last, so they receive an enemy whose body, renderer and sibling
// references are already filled in. Either sibling may be missing and is then skipped.
void EnemyCharacterController::OnStart() {
    rb = GetComponent<engine::Rigidbody>();
    Subscribe();
    skinnedMeshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // The body's own material, which the death fade darkens, is copied now, with the level's
    // load, and not by the fade in play.
    if (engine::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.get())
        renderer->material();
    interactionController = GetComponent<EnemyInteractionController>();
    auto* animations = GetComponent<EnemyAnimationsController>();
    animationsController = animations;
    if (EnemyInteractionController* interaction = interactionController.get())
        interaction->Init(this);
    if (animations)
        animations->Init(this);
}

void EnemyCharacterController::OnDisable() {
    fActivationTime = -1.0f;
    connections.DisconnectAll();
}

// Without a hub nothing is connected, and the enemy neither shoots nor reacts to its tower's
// death.
void EnemyCharacterController::Subscribe() {
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnEnemyFiredShotAtPlayer, this,
                            &EnemyCharacterController::OnEnemyFiredShotAtPlayer);
        connections.Connect(hub->OnEnemyTowerDie, this, &EnemyCharacterController::OnEnemyTowerDie);
    }
}

void EnemyCharacterController::Activate(bool b) {
    fActivationTime = b ? engine::Time::time() : -1.0f;
}

void EnemyCharacterController::SetEnemyTower(EnemyTowerController* tower) {
    enemyTower = tower;
}

EnemyCharacterController::EnemyTowerController* EnemyCharacterController::GetEnemyTower() const {
    return enemyTower.get();
}

EnemyInteractionController* EnemyCharacterController::GetInteractionController() const {
    return interactionController.get();
}

// The -1 marker fails the first test. An enemy enabled at time 12 has 12 >= 0 and 12 <= 12, so it
// counts as activated in that same frame.
bool EnemyCharacterController::IsActivated() const {
    return fActivationTime >= 0.0f && fActivationTime <= engine::Time::time();
}

float EnemyCharacterController::GetPlayerSpeed(const PlayerCharacterController* player) {
    const PlayerMovementController* movement = player ? player->GetMovementController() : nullptr;
    if (movement)
        return movement->GetCurrentMovementSpeed();
    return Rules::kBaseRunSpeed;
}

// The hub tells every connected enemy about each shot, so the handler first drops those fired by
// others. With no pool or no pooled bullet the shot is skipped, and no damage follows from it.
void EnemyCharacterController::OnEnemyFiredShotAtPlayer(EnemyCharacterController* enemy,
                                                        PlayerCharacterController* player) {
    if (enemy != this || !IsActivated() || !player)
        return;
    Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
    engine::GameObject* goBullet =
        pool ? pool->GetPooledObject(strLayerVFXEnemyBullet, {}) : nullptr;
    if (!goBullet)
        return;
    auto* rbBullet = goBullet->GetComponent<engine::Rigidbody>();
    // A pooled bullet can still carry the motion of its previous flight, which would add to the
    // new impulses.
    if (rbBullet) {
        rbBullet->velocity = engine::Vector3(0.0f);
        rbBullet->angularVelocity = engine::Vector3(0.0f);
    }
    const engine::Transform* trMuzzle = trWeaponMuzzle ? trWeaponMuzzle.get() : transform();
    // Placed before it is activated, so the bullet does not appear where its last flight ended.
    // Without an authored muzzle it starts at the enemy's own position.
    goBullet->transform()->SetPosition(trMuzzle->position());
    goBullet->SetActive(true);
    StartRoutine(BulletFlight(goBullet, rbBullet, player));
}

// Takes references instead of raw pointers because the player or the bullet can vanish while the
// routine is suspended; each is looked up again after every wait. Activation is tested only at the
// start, so the loop itself does not stop when the enemy dies in mid-flight.
engine::Routine EnemyCharacterController::BulletFlight(
    engine::Ref<engine::GameObject> goBullet, engine::Ref<engine::Rigidbody> rbBullet,
    engine::Ref<PlayerCharacterController> player) {
    if (!IsActivated())
        co_return;

    float fElapsed = 0.0f;
    engine::Vector3 v3HitPoint = player ? player->transform()->position() : engine::Vector3(0.0f);
    // Flight is measured in physics steps: with a step of 0.02 s, 0.5 s takes about 25 passes.
    // Each pass aims again at the player's current position.
    while (fElapsed < fBulletFlightTime) {
        const PlayerCharacterController* target = player.get();
        engine::GameObject* bullet = goBullet.get();
        if (!target || !bullet)
            break;  // the player or the bullet went away with its scene
        const engine::Transform* trPlayer = target->transform();
        // For an upright player of scale 1 this is 1.5 units above its position and one unit
        // ahead, moved by a random offset of up to one unit that is drawn anew each step.
        const engine::Vector3 v3AimPoint =
            trPlayer->position() + engine::Vector3(0.0f, 1.0f, 0.0f) +
            engine::math::Normalized(trPlayer->up()) * trPlayer->lossyScale().y * 0.5f +
            trPlayer->forward() + engine::Random::insideUnitSphere();
        v3HitPoint = v3AimPoint;
        const float fStep = engine::Time::fixedDeltaTime();
        if (engine::Rigidbody* body = rbBullet.get()) {
            const engine::Vector3 v3Delta = v3AimPoint - bullet->transform()->position();
            const float fDistance = engine::math::Length(v3Delta);
            // A bullet already at the aim point gets a zero direction, which avoids dividing by
            // zero.
            const engine::Vector3 v3Dir =
                fDistance > 0.00001f ? v3Delta / fDistance : engine::Vector3(0.0f);
            // The push grows with the player's speed, so a faster player is chased harder. At
            // speed 10 and a step of 0.02 s it is 10 * 40 * 0.02 = 8 per step.
            body->AddForce(v3Dir * GetPlayerSpeed(target) * fBulletImpulseFactor * fStep,
                           engine::ForceMode::Impulse);
        }
        fElapsed += fStep;
        co_await engine::WaitForFixedUpdate{};
    }

    if (PlayerCharacterController* target = player.get()) {
        // Damage depends on completing the flight time, not on a collision, and is reported at the
        // last aim point. Leaving the loop early keeps fElapsed below the limit, so no damage is
        // sent.
        if (fElapsed >= fBulletFlightTime)
            if (LevelManagement::EventsManager* hub = Modules::Hub())
                hub->PlayerGotDamageAtPoint(target, v3HitPoint);
        if (engine::Rigidbody* body = rbBullet.get())
            body->AddForce(body->transform()->forward() * GetPlayerSpeed(target) *
                               fBulletImpulseFactor * engine::Time::fixedDeltaTime(),
                           engine::ForceMode::Impulse);
    }

    // The last impulse gets one frame to act before the bullet returns to the pool.
    co_await engine::NextFrame{};
    if (engine::GameObject* bullet = goBullet.get())
        if (Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance())
            pool->ReleasePooledObject(bullet, false);
}

// The hub announces every tower's death, so only enemies found in that tower's own list go on.
void EnemyCharacterController::OnEnemyTowerDie(EnemyTowerController* tower) {
    if (!tower || !IsActivated() || !rb)
        return;
    const auto& enemies = tower->listEnemies;
    if (std::none_of(
            enemies.begin(), enemies.end(),
            [this](const engine::Ref<EnemyCharacterController>& e) { return e.get() == this; }))
        return;

    // Cleared first, so a repeated death event for the same tower stops at the check above and no
    // further shots are accepted.
    fActivationTime = -1.0f;

    engine::Transform* tr = transform();
    if (Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance())
        if (engine::GameObject* goVfx = pool->GetPooledObject(strLayerVFXEnemyExplode, {})) {
            goVfx->transform()->SetPosition(tr->position() + engine::Vector3(0.0f, 1.0f, 0.0f));
            goVfx->transform()->SetLocalScale(engine::Vector3(1.0f));
            goVfx->SetActive(true);
        }

    // Separate statements keep the draws in the written order: up, right, forward.
    const float fUp = engine::Random::Range(150.0f, 250.0f);
    const float fRight = engine::Random::Range(-50.0f, 50.0f);
    const float fForward = engine::Random::Range(50.0f, 150.0f);
    // The axes are the world's, not the enemy's: whichever way it faces, it flies up and towards
    // positive z, with a sideways drift to either side.
    const engine::Vector3 v3Impulse = engine::Vector3(0.0f, 1.0f, 0.0f) * fUp +
                                      engine::Vector3(1.0f, 0.0f, 0.0f) * fRight +
                                      engine::Vector3(0.0f, 0.0f, 1.0f) * fForward;
    engine::Rigidbody* body = rb.get();
    // The interaction setup turns gravity off and freezes rotation; both are undone before the
    // impulse so that the body can fall and tumble.
    body->useGravity = true;
    body->constraints = engine::RigidbodyConstraints::None;
    body->AddForceAtPosition(v3Impulse, tr->position(), engine::ForceMode::Impulse);

    // One second of waiting, one of fading to black and four of shrinking bring the scale to zero
    // about 6 s after the death.
    if (engine::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.get()) {
        engine::tween::ColorTo(
            renderer,
            [renderer] {
                const engine::Material* m = renderer->material();
                return m ? m->color() : engine::Color(1.0f);
            },
            [renderer](const engine::Color& c) {
                if (engine::Material* m = renderer->material())
                    m->SetColor(c);
            },
            engine::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f)
            .SetDelay(1.0f)
            .OnComplete([tr] { engine::tween::Scale(tr, engine::Vector3(0.0f), 4.0f); });
    } else {
        // No body to darken: shrink when the fade would have ended.
        engine::tween::Scale(tr, engine::Vector3(0.0f), 4.0f).SetDelay(2.0f);
    }
}

}  // namespace Corvane::Game::LevelMechanics::Character
