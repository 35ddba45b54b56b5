/*
 * Links a pooled minion to its sibling components and times its life from activation to explosion.
 * Start wires the siblings once, while each enable stamps the activation time that IsActivated
 * compares with the clock. Disabling, deactivating or starting the explosion writes -1 over that
 * stamp. AnimateExplode runs across several frames: it picks a landing point, queues the leap,
 * shows the effect there, shrinks the minion and hands it to the pool.
 */
#include "game/level_mechanics/character/minion_character_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/level_mechanics/character/minion_interaction_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"
#include "pooling/pooling_manager.h"

#include "game/level_mechanics/character/minion_animations_controller.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(MinionCharacterController);

void MinionCharacterController::OnCreate() {
    wfsQuarterSec = engine::WaitForSeconds{0.25f};
    wfsHalfSec = engine::WaitForSeconds{0.5f};
}

void MinionCharacterController::OnEnable() {
    // Runs at each reuse, unlike the wiring; a stamp equal to the current time already counts as
    // activated.
    fActivationTime = engine::Time::time();
}

void MinionCharacterController::OnStart() {
    InitCharacterSetup();
}

void MinionCharacterController::OnDisable() {
    fActivationTime = -1.0f;
}

// Runs once per object: the pool reuses minions, and a reused one keeps this wiring.
void MinionCharacterController::InitCharacterSetup() {
    skinnedMeshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    movementController = GetComponent<MinionMovementController>();
    interactionController = GetComponent<MinionInteractionController>();
    auto* animations = GetComponent<MinionAnimationsController>();
    animationsController = animations;
    // The owner is stored before SetMoving, so the movement already knows its minion when it
    // starts.
    if (MinionMovementController* movement = movementController.get()) {
        movement->minionCharacterController = this;
        movement->SetMoving(true);
    }
    if (MinionInteractionController* interaction = interactionController.get())
        interaction->Init(this);
    if (animations)
        animations->Init(this);
}

void MinionCharacterController::Activate(bool b) {
    fActivationTime = b ? engine::Time::time() : -1.0f;
}

MinionMovementController* MinionCharacterController::GetMovementController() const {
    return movementController.get();
}

MinionInteractionController* MinionCharacterController::GetInteractionController() const {
    return interactionController.get();
}

bool MinionCharacterController::IsActivated() const {
    return fActivationTime >= 0.0f && fActivationTime <= engine::Time::time();
}

engine::Routine MinionCharacterController::AnimateExplode() {
    // Cleared before the first wait, so IsActivated answers false from here on.
    fActivationTime = -1.0f;

    engine::Transform* tr = transform();
    // One draw per statement, so every compiler draws them in this order.
    const float fUp = engine::Random::Range(1.0f, 3.0f);
    const float fForward = engine::Random::Range(1.0f, 2.0f);
    const engine::Vector3 v3Scatter = engine::Random::insideUnitSphere();
    // With up (0, 1, 0), forward (0, 0, 1), fUp 2 and fForward 1.5, a minion at the origin aims at
    // (0, 2, 1.5) plus a random offset of at most one unit.
    const engine::Vector3 v3JumpTarget = tr->position() + engine::math::Normalized(tr->up()) * fUp +
                                         engine::math::Normalized(tr->forward()) * fForward +
                                         v3Scatter;
    engine::tween::Jump(tr, v3JumpTarget, 1.0f, 1, 0.35f).SetDelay(0.5f);

    co_await wfsHalfSec;

    Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
    // Without a pool or an effect object only the burst is skipped; the shrink still runs.
    if (engine::GameObject* goVfx =
            pool ? pool->GetPooledObject(strLayerVFXMinionExplode, {}) : nullptr) {
        goVfx->transform()->SetPosition(v3JumpTarget);
        goVfx->transform()->SetLocalScale(engine::Vector3(1.0f));
        goVfx->SetActive(true);
    }
    engine::tween::Scale(tr, engine::Vector3(0.0f), 0.25f);

    // Matches the shrink's 0.25 s; the extra frame lets that tween reach zero before the release.
    co_await wfsQuarterSec;
    co_await engine::NextFrame{};

    if (pool)
        pool->ReleasePooledObject(gameObject(), false);
}

}  // namespace Corvane::Game::LevelMechanics::Character
