/*
 * Keeps a tower's damage count against its health, shows the ratio as a paint level in the tower's
 * material, and reports the tower's death to the hub. Damage adds up towards health; health is not
 * used up by hits. Hits and direct changes of either number end in OnHealthOrDamageChanged, which
 * redraws the fill and then tests for death. The strength of a hit comes from two upgrade levels,
 * read from the prefs at start and kept current by hub events.
 */
#include "game/level_mechanics/building/enemy_tower_controller.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/material.h"
#include "framework/level/events_manager.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/modules.h"
#include "game/utility/auxiliary/gizmo_indicator_drawer.h"

#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/rules/game_rules.h"
#include "game/storage/upgrade_keys.h"

namespace Corvane::Game::LevelMechanics::Building {

PL_REGISTER_COMPONENT(EnemyTowerController);

// A health of zero would meet the death test with no damage taken, so the first change would kill
// the tower.
bool EnemyTowerController::CheckAuthored(std::string& field, std::string& why) const {
    if (nHealth > 0)
        return true;
    field = "nHealth";
    why = "expected a positive health, got " + std::to_string(nHealth);
    return false;
}

namespace {

constexpr const char* kPrefDamagePowerLevel =
    Storage::UpgradeLevelKey(Storage::Upgrade::PlayerDamagePower);
constexpr const char* kPrefMinionPowerLevel =
    Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMinionPower);

// Two decimals, ties to even on the scaled value, in double precision.
double RoundTwoDecimalsToEven(double value) {
    // Ties go to even only under the default floating-point rounding mode: 0.125 gives 12.5, then
    // 12, then 0.12, while 0.375 gives 37.5, then 38, then 0.38.
    return std::nearbyint(value * 100.0) / 100.0;
}

}  // namespace

void EnemyTowerController::OnCreate() {
    v3StartScale = transform()->localScale();
}

void EnemyTowerController::OnStart() {
    col = GetComponent<engine::CapsuleCollider>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
    // The fill plane is written to the renderer's own material; making that copy now keeps the
    // first hit in play off the heap.
    if (engine::MeshRenderer* renderer = meshRenderer.get())
        renderer->material(0);
    Subscribe();

    std::vector<EnemyCharacterController*> found;
    GetComponentsInChildren<EnemyCharacterController>(found, false);
    for (EnemyCharacterController* enemy : found)
        listEnemies.emplace_back(enemy);
    // Walks the whole list, so entries that were in it before the search are linked to this tower
    // as well.
    for (auto& enemy : listEnemies)
        if (enemy)
            enemy->SetEnemyTower(this);

    // The prefs are read only here; later purchases arrive through the two hub events.
    nPlayerDamagePowerLevel =
        engine::PlayerPrefs::GetInt(kPrefDamagePowerLevel, Rules::kFirstUpgradeLevel);
    nPlayerMinionPowerLevel =
        engine::PlayerPrefs::GetInt(kPrefMinionPowerLevel, Rules::kFirstUpgradeLevel);
}

void EnemyTowerController::OnDisable() {
    // Keeps the hub from calling into a tower that is disabled.
    connections.DisconnectAll();
}

void EnemyTowerController::Subscribe() {
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnPlayerDamagePowerUpgrade, this,
                            &EnemyTowerController::OnPlayerDamagePowerUpgrade);
        connections.Connect(hub->OnPlayerMinionPowerUpgrade, this,
                            &EnemyTowerController::OnPlayerMinionPowerUpgrade);
    }
}

void EnemyTowerController::GetDamageFromPlayer() {
    if (IsDead())
        return;
    nDamage += Rules::PlayerShotDamage(nPlayerDamagePowerLevel);
    OnHealthOrDamageChanged();
}

void EnemyTowerController::GetDamageFromMinion() {
    if (IsDead())
        return;
    nDamage += Rules::MinionHitDamage(nPlayerMinionPowerLevel);
    OnHealthOrDamageChanged();
}

// Lowering health can kill like a hit: with nDamage at 30, setting health to 30 raises the death
// event.
void EnemyTowerController::SetHealth(std::int32_t n) {
    nHealth = n;
    OnHealthOrDamageChanged();
}

void EnemyTowerController::IncreaseHealth(std::int32_t n) {
    nHealth += n;
    OnHealthOrDamageChanged();
}

void EnemyTowerController::SetDamage(std::int32_t n) {
    if (IsDead())
        return;
    nDamage = n;
    OnHealthOrDamageChanged();
}

void EnemyTowerController::IncreaseDamage(std::int32_t n) {
    if (IsDead())
        return;
    nDamage += n;
    OnHealthOrDamageChanged();
}

// Needs aIn1 and aIn2 to differ: 0/0 gives a NaN that passes both range tests and is returned.
float EnemyTowerController::RemapClamped(float aValue, float aIn1, float aIn2, float aOut1,
                                         float aOut2) {
    const float t = (aValue - aIn1) / (aIn2 - aIn1);
    if (t > 1.0f)
        return aOut2;
    if (t < 0.0f)
        return aOut1;
    return t * (aOut2 - aOut1) + aOut1;
}

void EnemyTowerController::UpdateLiquidVolume() {
    engine::MeshRenderer* renderer = meshRenderer.get();
    if (!renderer)
        return;  // nothing to fill; the death check still follows
    // A health of zero or less counts as a full tower rather than a NaN fill plane.
    float fNormalizedLevel = 1.0f;
    // The cast comes before the division, as integers would turn 25/100 into 0. The clamp holds
    // damage beyond health at a full tower.
    if (nHealth > 0)
        fNormalizedLevel =
            std::clamp(static_cast<float>(nDamage) / static_cast<float>(nHealth), 0.0f, 1.0f);
    const float height = renderer->bounds().size().y;
    const float fY = RemapClamped(fNormalizedLevel, 0.0f, 1.0f, 0.0f, height);
    // The offset is added after rounding, so an empty tower sits at 0.02 and a full one slightly
    // above its height. With damage 25, health 100 and height 3.5, fY is 0.875, rounds to 0.88 and
    // ends at 0.90.
    const float fYRounded =
        static_cast<float>(RoundTwoDecimalsToEven(static_cast<double>(fY))) + 0.02f;
    if (engine::Material* material = renderer->material(0))
        material->SetVector(engine::Material::kPlanePosition,
                            engine::Vector4(0.0f, fYRounded, 0.0f, 0.0f));
    if constexpr (Debug::isDebugBuild()) {
        // Formatted on the stack: towers are hit every few frames in play.
        char text[192];
        const auto written = fmt::format_to_n(
            text, sizeof text,
            "PAINT LEVEL: fNormalizedLevel: {:.4f} y: {:.4f} fY: {:.4f} fYRounded: {:.4f}",
            fNormalizedLevel, height, fY, fYRounded);
        // The returned size is that of the untruncated text, so it is capped to keep the view
        // inside the buffer.
        Debug::Log(std::string_view(text, std::min(written.size, sizeof text)));
    }
}

// The fill is written first, so listeners to the death event find the paint level up to date.
void EnemyTowerController::OnHealthOrDamageChanged() {
    UpdateLiquidVolume();
    if (nDamage >= nHealth)
        if (LevelManagement::EventsManager* hub = Modules::Hub())
            hub->EnemyTowerDie(this);
}

void EnemyTowerController::OnPlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    (void)nPrice;
    // The new level replaces the old one and counts from the next hit; damage already dealt stays
    // as it is.
    nPlayerDamagePowerLevel = nLevel;
}

void EnemyTowerController::OnPlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    (void)nPrice;
    nPlayerMinionPowerLevel = nLevel;
}

void EnemyTowerController::DrawGizmos() const {
    Utility::Auxiliary::GizmoDraw draw;
    draw.shape = Utility::Auxiliary::GizmoIndicatorDrawerSO::Shape::WireSphere;
    draw.color = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    draw.position = transform()->position();
    draw.fSphereRadius = fAttackRadius;
    Utility::Auxiliary::GizmoIndicatorDrawer::Emit(draw);
}

}  // namespace Corvane::Game::LevelMechanics::Building
