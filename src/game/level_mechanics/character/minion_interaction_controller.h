#pragma once
// Turns a minion's arrival at its own target tower into a hit (explosion, OnMinionHitsTower,
// tower damage, in that order), and clears minions away when the level ends.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"

namespace Corvane::Framework::Level {
class EventsManager;
}

namespace Corvane::Game::LevelMechanics::Character {

class MinionCharacterController;

class MinionInteractionController : public engine::Component {
    PL_COMPONENT(MinionInteractionController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.MinionInteractionController")
public:
    static constexpr const char* strLayerEnemyTower = "EnemyTower";
    static constexpr const char* strLayerVFXMinionExplode = "VFX-MinionExplode";

    engine::Ref<MinionCharacterController> minionCharacterController;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    bool bIsInitialized = false;
    std::int32_t nLayerEnemyTower = -1;
    std::uint32_t lmEnemyTower = 0;
    engine::WaitForSeconds wfsHalfSec{0.5f};
    engine::WaitForSeconds wfsOneSec{1.0f};

    // Takes the collider and rigid body (gravity off, rotation frozen).
    void Init(MinionCharacterController* character);
    void SetInitialized(bool b) { bIsInitialized = b; }
    bool IsInitialized() const { return bIsInitialized; }

    void OnTriggerEnter(engine::Collider* other) override;
    // Only towers stop a minion: it passes other minions, pickups and the player.
    std::uint32_t TriggerLayers() const override;
    // Completes the minion's tweens without their callbacks and releases it to the pool.
    void OnLevelComplete(std::int32_t nLevel);
    void OnLevelFail(std::int32_t nLevel);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void ReleaseToPool();

    // Kept while pooled and inactive, so resting minions are released again (harmless).
    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
