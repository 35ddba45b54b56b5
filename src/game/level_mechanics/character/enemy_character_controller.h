#pragma once
// An enemy standing on a tower: fires homing bullets at the player on its own shot events, and
// when its tower dies is blown off by a random impulse, darkens and shrinks away.
#include <cstdint>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/level_mechanics/character/character_unit_so.h"

namespace Corvane::Game::LevelManagement {
class EventsManager;
}
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}

namespace Corvane::Game::LevelMechanics::Character {

class PlayerCharacterController;
class EnemyInteractionController;

class EnemyCharacterController : public engine::Component {
    PL_COMPONENT(EnemyCharacterController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.EnemyCharacterController")
    PL_FIELDS(EnemyCharacterController, PL_FIELD(characterUnit), PL_FIELD(trWeaponMuzzle),
              PL_FIELD(nHealth))
public:
    using EnemyTowerController = Building::EnemyTowerController;

    static constexpr const char* strLayerVFXEnemyBullet = "VFX-EnemyBullet";
    static constexpr const char* strLayerVFXEnemyExplode = "VFX-EnemyExplode";
    // Homing time of a bullet before its damage is delivered.
    static constexpr float fBulletFlightTime = 0.5f;
    static constexpr float fBulletImpulseFactor = 40.0f;

    engine::Ref<CharacterUnitSO> characterUnit;
    engine::Ref<engine::Transform> trWeaponMuzzle;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Ref<EnemyInteractionController> interactionController;
    // The animation sibling; null when the object carries none.
    engine::Ref<engine::Component> animationsController;
    engine::Ref<EnemyTowerController> enemyTower;
    std::int32_t nHealth = 0;
    bool bIsBusy = false;
    // -1 = not activated; otherwise the game time from which the enemy counts as activated.
    float fActivationTime = -1.0f;
    engine::Ref<engine::Rigidbody> rb;

    void Activate(bool b);
    bool IsActivated() const;
    std::int32_t GetHealth() const { return nHealth; }
    void SetHealth(std::int32_t n) { nHealth = n; }
    void SetBusy(bool b) { bIsBusy = b; }
    bool IsBusy() const { return bIsBusy; }
    void SetEnemyTower(EnemyTowerController* tower);
    EnemyTowerController* GetEnemyTower() const;
    EnemyInteractionController* GetInteractionController() const;

    // Gameplay hub handlers.
    void OnEnemyFiredShotAtPlayer(EnemyCharacterController* enemy,
                                  PlayerCharacterController* player);
    void OnEnemyTowerDie(EnemyTowerController* tower);

    // The player's movement speed (10 + 0.05 x level), or that default without a movement.
    static float GetPlayerSpeed(const PlayerCharacterController* player);

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    engine::Routine BulletFlight(engine::Ref<engine::GameObject> goBullet,
                                 engine::Ref<engine::Rigidbody> rbBullet,
                                 engine::Ref<PlayerCharacterController> player);
    void Subscribe();

    engine::Connections connections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
