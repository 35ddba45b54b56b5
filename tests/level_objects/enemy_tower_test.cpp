/*
 * Checks how an enemy tower takes damage, shows it as rising paint and dies. Hits from the player
 * or a minion add damage by upgrade level, the damage moves a plane in the tower's material, and
 * once it reaches the health the gameplay hub raises a death event that the fixture's listener
 * records. Most tests get their tower from MakeTower, which steps one frame so that the tower has
 * started before the first hit. Upgrades come either from stored preferences, set before the tower
 * is made, or from hub events while it stands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/player_prefs.h"
#include "game/utility/auxiliary/gizmo_indicator_drawer.h"
#include "level_objects_fixture.h"

namespace level_objects_test {
namespace {

class EnemyTowerTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        // The scene comes first because ListenToDeaths reaches the hub through the level manager.
        // Subscribing here, before a test makes its tower, means no death is missed.
        BuildScene();
        ListenToDeaths();
    }
    // Reads the fill height from material slot 0, so it needs a tower with a renderer and a
    // material, as MakeTower builds.
    float PlaneY(EnemyTowerController* t) {
        return t->meshRenderer->sharedMaterial(0)->GetVector(engine::Material::kPlanePosition).y;
    }
};

TEST_F(EnemyTowerTest, StartTakesColliderRendererAndStartScale) {
    engine::GameObject* go = eng->CreateGameObject("Tower");
    go->transform()->SetLocalScale(engine::Vector3(2.0f, 3.0f, 4.0f));
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* tower = go->AddComponent<EnemyTowerController>();
    // The scale is already taken when the component is added, while the collider and renderer are
    // looked up at start, one frame later. That is why col is still empty on the next line.
    EXPECT_EQ(tower->v3StartScale, engine::Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_FALSE(tower->col);
    Frames(1);
    EXPECT_EQ(tower->col.get(), capsule);
    EXPECT_EQ(tower->meshRenderer.get(), renderer);
    EXPECT_EQ(tower->fAttackRadius, 15.0f);
    EXPECT_EQ(tower->GetPlayerDamagePowerLevel(), 1);
    EXPECT_EQ(tower->GetPlayerMinionPowerLevel(), 1);
}

// A player hit at level 1 does 11 damage: nine make 99, just short of 100, and the tenth makes
// 110. The damage is not cut back to the health.
TEST_F(EnemyTowerTest, PlayerHitsAtLevelOneKillAHundredOnTheTenth) {
    EnemyTowerController* tower = MakeTower(100);
    for (int i = 0; i < 9; ++i)
        tower->GetDamageFromPlayer();
    EXPECT_EQ(tower->GetDamage(), 99);
    EXPECT_FALSE(tower->IsDead());
    EXPECT_TRUE(deathListener->deaths.empty());
    tower->GetDamageFromPlayer();
    EXPECT_EQ(tower->GetDamage(), 110);
    EXPECT_TRUE(tower->IsDead());
    ASSERT_EQ(deathListener->deaths.size(), 1u);
    EXPECT_EQ(deathListener->deaths[0], tower);
    // Full liquid: 2 units tall plus the 0.02 margin.
    EXPECT_FLOAT_EQ(PlaneY(tower), 2.02f);
    // 110 of 100 would be 1.1, so a logged level of 1.0000 shows that the fraction is clamped
    // before it is scaled to the height.
    EXPECT_TRUE(log.Contains("PAINT LEVEL: fNormalizedLevel: 1.0000 y: 2.0000 fY: 2.0000"));
}

TEST_F(EnemyTowerTest, DeadTowerIgnoresEveryDamageAndDiesOnceThroughDamage) {
    EnemyTowerController* tower = MakeTower(10);
    tower->GetDamageFromPlayer();
    ASSERT_TRUE(tower->IsDead());
    // Damage stays at 11 through all four calls. SetDamage(3) in particular must not bring the
    // tower back below its health of 10.
    tower->GetDamageFromPlayer();
    tower->GetDamageFromMinion();
    tower->SetDamage(3);
    tower->IncreaseDamage(50);
    EXPECT_EQ(tower->GetDamage(), 11);
    EXPECT_EQ(deathListener->deaths.size(), 1u);
}

// Hit sequences: 'p' a player shot, 'm' a minion; the tower of 107 dies on the twelfth hit
// whatever the order.
struct HitCase {
    const char* hits;
    int nHealth;
    int nDamageLevel;
    int nMinionLevel;
    int expectedDamage;
    int diesAtHit;  // 1-based; 0 = survives
};

class TowerHitTable : public EnemyTowerTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(TowerHitTable, DamageAndDeathFollowTheUpgradeLevels) {
    const HitCase& c = GetParam();
    // Stored before the tower is made, so that it picks these levels up as it comes to life.
    engine::PlayerPrefs::SetInt("PlayerDamagePowerLevel", c.nDamageLevel);
    engine::PlayerPrefs::SetInt("PlayerMinionPowerLevel", c.nMinionLevel);
    EnemyTowerController* tower = MakeTower(c.nHealth);
    int diedAt = 0;
    const std::string hits = c.hits;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (hits[i] == 'p')
            tower->GetDamageFromPlayer();
        else
            tower->GetDamageFromMinion();
        // Keeps only the first hit after which a death is recorded. The index counts from 0 and
        // the table from 1, hence the added one.
        if (diedAt == 0 && !deathListener->deaths.empty())
            diedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(tower->GetDamage(), c.expectedDamage);
    EXPECT_EQ(diedAt, c.diesAtHit);
    EXPECT_LE(deathListener->deaths.size(), 1u);
}

// A player hit does 10 plus its level and a minion 5 plus its level. At level 1, five minions and
// seven shots give 30 + 77 = 107, exactly the health, which already kills; one shot fewer gives 96
// and the tower survives. Levels 3 and 4 give 13 + 9.
INSTANTIATE_TEST_SUITE_P(Hits, TowerHitTable,
                         ::testing::Values(HitCase{"mmmmmppppppp", 107, 1, 1, 107, 12},
                                           HitCase{"pppppppmmmmm", 107, 1, 1, 107, 12},
                                           HitCase{"pmpmpmpmpmpp", 107, 1, 1, 107, 12},
                                           HitCase{"mmmmmpppppp", 107, 1, 1, 96, 0},
                                           HitCase{"p", 1000, 100, 1, 110, 0},
                                           HitCase{"m", 1000, 1, 100, 105, 0},
                                           HitCase{"pm", 1000, 3, 4, 13 + 9, 0}),
                         [](const auto& info) {
                             return std::string(info.param.hits) + "_" + std::to_string(info.index);
                         });

TEST_F(EnemyTowerTest, PurchaseChangesTheVeryNextHit) {
    EnemyTowerController* a = MakeTower(1000);
    EnemyTowerController* b = MakeTower(1000);
    a->GetDamageFromPlayer();
    hub().PlayerDamagePowerUpgrade(5, 1800);
    hub().PlayerMinionPowerUpgrade(7, 2200);
    a->GetDamageFromPlayer();
    b->GetDamageFromPlayer();
    b->GetDamageFromMinion();
    // The hit before the upgrade keeps its 11, and the one after it does 10 + 5 = 15. Tower b was
    // also standing before the upgrade, so its 15 and 12 show that the event reaches every tower
    // in the scene.
    EXPECT_EQ(a->GetDamage(), 11 + 15);
    EXPECT_EQ(b->GetDamage(), 15 + 12);
}

TEST_F(EnemyTowerTest, DisabledTowerNoLongerFollowsUpgrades) {
    EnemyTowerController* tower = MakeTower(1000);
    // Compared with the count before, since the hub may have subscribers other than this tower.
    const std::size_t before = hub().OnPlayerDamagePowerUpgrade.Count();
    tower->gameObject()->SetActive(false);
    EXPECT_EQ(hub().OnPlayerDamagePowerUpgrade.Count(), before - 1);
    hub().PlayerDamagePowerUpgrade(9, 0);
    EXPECT_EQ(tower->GetPlayerDamagePowerLevel(), 1);
}

// The health setters have no guard for dead towers. Each call compares damage with health afresh
// and raises the event whenever the damage is at least the health, so listeners can hear of one
// tower several times.
TEST_F(EnemyTowerTest, HealthSettersActOnDeadTowersAndRaiseDeathAgain) {
    EnemyTowerController* tower = MakeTower(10);
    tower->GetDamageFromPlayer();  // 11 of 10: dead
    ASSERT_EQ(deathListener->deaths.size(), 1u);
    tower->SetHealth(11);  // still at the health
    EXPECT_EQ(deathListener->deaths.size(), 2u);
    tower->IncreaseHealth(-1);
    EXPECT_EQ(deathListener->deaths.size(), 3u);
    tower->SetHealth(50);  // alive again: damage counts once more
    EXPECT_FALSE(tower->IsDead());
    EXPECT_EQ(deathListener->deaths.size(), 3u);
    // 11 + 39 = 50 equals the new health, and equality counts as dead.
    tower->IncreaseDamage(39);
    EXPECT_EQ(tower->GetDamage(), 50);
    EXPECT_EQ(deathListener->deaths.size(), 4u);
    EXPECT_EQ(tower->GetHealth(), 50);
}

TEST_F(EnemyTowerTest, SetDamageMovesTheLiquidAndLogsWithFourDecimals) {
    EnemyTowerController* tower = MakeTower(100, 2.0f);
    tower->SetDamage(33);
    // 33 of 100 on a renderer 2 units tall is 0.66, and the 0.02 margin makes it 0.68.
    EXPECT_FLOAT_EQ(PlaneY(tower), 0.68f);
    EXPECT_TRUE(tower->meshRenderer->HasOwnMaterial(0));
    EXPECT_EQ(log.Count("PAINT LEVEL: fNormalizedLevel: 0.3300 y: 2.0000 fY: 0.6600 fYRounded: "
                        "0.6800"),
              1);
}

// Two-decimal rounding of the fill height, ties to even: a renderer 1 unit tall and a health of
// 8 give exact eighths.
struct RoundCase {
    int nDamage;
    float expectedPlaneY;
};
class TowerRoundingTable : public EnemyTowerTest,
                           public ::testing::WithParamInterface<RoundCase> {};

TEST_P(TowerRoundingTable, FillPlaneRoundsHalfToEven) {
    EnemyTowerController* tower = MakeTower(8, 1.0f);
    tower->SetDamage(GetParam().nDamage);
    EXPECT_FLOAT_EQ(PlaneY(tower), GetParam().expectedPlaneY);
}

// Each expected value is the rounded height plus 0.02. Damage 1 gives 0.125, which goes to the
// even 0.12 and so to 0.14; damage 3 gives 0.375, then 0.38 and 0.40. Damages 1 and 5 are the ones
// that tell this from rounding half up, which would end in 0.15 and 0.65.
INSTANTIATE_TEST_SUITE_P(Eighths, TowerRoundingTable,
                         ::testing::Values(RoundCase{0, 0.02f}, RoundCase{1, 0.14f},  // 0.125
                                           RoundCase{3, 0.40f},                       // 0.375
                                           RoundCase{5, 0.64f},                       // 0.625
                                           RoundCase{7, 0.90f},                       // 0.875
                                           RoundCase{8, 1.02f}),
                         [](const auto& info) {
                             return "Damage" + std::to_string(info.param.nDamage);
                         });

TEST_F(EnemyTowerTest, NegativeDamageClampsTheLiquidToEmpty) {
    EnemyTowerController* tower = MakeTower(100, 2.0f);
    tower->SetDamage(-40);
    // The fraction of -0.4 is clamped to 0, so only the margin is left.
    EXPECT_FLOAT_EQ(PlaneY(tower), 0.02f);
    EXPECT_TRUE(log.Contains("fNormalizedLevel: 0.0000"));
}

// With no damage and no health the fraction would be 0 / 0. The tower counts as full and, since 0
// reaches 0, as dead.
TEST_F(EnemyTowerTest, HealthOfZeroShowsAFullTowerInsteadOfNaN) {
    EnemyTowerController* tower = MakeTower(10, 1.0f);
    tower->SetHealth(0);
    EXPECT_TRUE(tower->IsDead());
    EXPECT_FLOAT_EQ(PlaneY(tower), 1.02f);
    EXPECT_EQ(deathListener->deaths.size(), 1u);
}

// The fill step is skipped without a renderer, log line included, but the death check still runs:
// one minion hit of 6 passes the health of 5.
TEST_F(EnemyTowerTest, TowerWithoutRendererStillDies) {
    engine::GameObject* go = eng->CreateGameObject("Bare");
    auto* tower = go->AddComponent<EnemyTowerController>();
    tower->nHealth = 5;
    Frames(1);
    tower->GetDamageFromMinion();
    EXPECT_EQ(deathListener->deaths.size(), 1u);
    EXPECT_FALSE(log.Contains("PAINT LEVEL"));
}

struct RemapCase {
    float v, in1, in2, out1, out2, expected;
};
class RemapTable : public ::testing::TestWithParam<RemapCase> {};

TEST_P(RemapTable, RemapClamped) {
    const RemapCase& c = GetParam();
    EXPECT_FLOAT_EQ(EnemyTowerController::RemapClamped(c.v, c.in1, c.in2, c.out1, c.out2),
                    c.expected);
}

// The input range may run backwards: 5 between 10 and 0 is halfway, while 12 lies before the start
// and clamps to the first output. The output may fall too: halfway from 4 to -4 is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemapTable,
    ::testing::Values(RemapCase{0.33f, 0, 1, 0, 2, 0.66f}, RemapCase{1.5f, 0, 1, 0, 2, 2.0f},
                      RemapCase{-0.5f, 0, 1, 0, 2, 0.0f}, RemapCase{5.0f, 0, 10, 100, 200, 150.0f},
                      RemapCase{5.0f, 10, 0, 0, 1, 0.5f}, RemapCase{12.0f, 10, 0, 0, 1, 0.0f},
                      RemapCase{0.5f, 0, 1, 4, -4, 0.0f}));

TEST_F(EnemyTowerTest, GizmoIsARedWireSphereOfTheAttackRadius) {
    using namespace Corvane::Game::Utility::Auxiliary;
    EnemyTowerController* tower = MakeTower(10);
    tower->transform()->SetLocalPosition(engine::Vector3(1, 2, 3));
    tower->fAttackRadius = 7.5f;
    std::vector<GizmoDraw> drawn;
    GizmoIndicatorDrawer::SetDrawHook([&](const GizmoDraw& d) { drawn.push_back(d); });
    tower->DrawGizmos();
    // The hook is static and holds a reference to the local vector. It is cleared before the
    // ASSERT below, which may leave the test early.
    GizmoIndicatorDrawer::SetDrawHook(nullptr);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].shape, GizmoIndicatorDrawerSO::Shape::WireSphere);
    EXPECT_EQ(drawn[0].color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(drawn[0].position, engine::Vector3(1, 2, 3));
    EXPECT_EQ(drawn[0].fSphereRadius, 7.5f);
}

}  // namespace
}  // namespace level_objects_test
