#pragma once
// An enemy tower: the target of a level. Hits from the player's shots and from minions add
// damage; a paint liquid inside the tower rises with it, and the tower dies (OnEnemyTowerDie on
// the gameplay hub) when the damage reaches its health. A dead tower ignores further damage.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/mesh_renderer.h"

namespace Corvane::Game::LevelMechanics::Character {
class EnemyCharacterController;
}

namespace Corvane::Game::LevelMechanics::Building {

class EnemyTowerController : public engine::Component {
    PL_COMPONENT(EnemyTowerController, engine::Component,
                 "Corvane.Game.LevelMechanics.Building.EnemyTowerController")
    PL_FIELDS(EnemyTowerController, PL_FIELD(nHealth), PL_FIELD(nDamage), PL_FIELD(fAttackRadius))

public:
    // A tower needs a positive health to be killed.
    bool CheckAuthored(std::string& field, std::string& why) const override;
    using EnemyCharacterController = Character::EnemyCharacterController;

    // Shader vector holding the liquid's fill plane.
    static constexpr std::string_view strFillLevel = "_PlanePosition";

    std::int32_t nHealth = 100;  // authored; must be positive
    std::int32_t nDamage = 0;
    float fAttackRadius = 15.0f;  // range of the tower's enemies (and its gizmo)
    std::vector<engine::Ref<EnemyCharacterController>> listEnemies;
    // Local scale on creation; spline sections scale hidden towers back to it.
    engine::Vector3 v3StartScale{1.0f};

    // Taken from the tower's object before the first frame.
    engine::Ref<engine::CapsuleCollider> col;
    engine::Ref<engine::MeshRenderer> meshRenderer;

    // One player shot landed: damage-power level + 10.
    void GetDamageFromPlayer();
    // One minion exploded here: minion-power level + 5.
    void GetDamageFromMinion();

    bool IsDead() const { return nDamage >= nHealth; }
    std::int32_t GetHealth() const { return nHealth; }
    std::int32_t GetDamage() const { return nDamage; }
    // Act on a dead tower too, and raise the death again while damage stays at or above health.
    void SetHealth(std::int32_t n);
    void IncreaseHealth(std::int32_t n);
    // Ignored on a dead tower.
    void SetDamage(std::int32_t n);
    void IncreaseDamage(std::int32_t n);

    static float RemapClamped(float aValue, float aIn1, float aIn2, float aOut1, float aOut2);
    // Moves the liquid's fill plane to the damage ratio and logs the figures.
    void UpdateLiquidVolume();

    // Gameplay hub handlers; the price is not used here.
    void OnPlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);

    std::int32_t GetPlayerDamagePowerLevel() const { return nPlayerDamagePowerLevel; }
    std::int32_t GetPlayerMinionPowerLevel() const { return nPlayerMinionPowerLevel; }

    // Editor marker: a red wire sphere of fAttackRadius, sent to the gizmo hook
    // (GizmoIndicatorDrawer::SetDrawHook); the running game never draws it.
    void DrawGizmos() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void OnHealthOrDamageChanged();
    void Subscribe();

    // Ended on disable.
    engine::Connections connections;

    std::int32_t nPlayerDamagePowerLevel = 1;
    std::int32_t nPlayerMinionPowerLevel = 1;
};

}  // namespace Corvane::Game::LevelMechanics::Building
