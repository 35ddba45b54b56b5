/*
 * Drives enemies on towers through the level's event hub and checks when they shoot, how their
 * bullets fly and deal damage, and what a tower's death does to them. The fixture builds a level
 * manager, a player that stays outside the scene and a small pool of bullets and explosions, then
 * switches the game to playing. Tests raise hub events by hand, let frames run and read the
 * results from a recorder subscribed to the same hub, from the pool's active objects and from the
 * enemy's body. Setup has to finish before an event is raised, and timings are measured in game
 * time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "framework/game/motor.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/enemy_character_controller.h"
#include "game/level_mechanics/character/enemy_interaction_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "pooling/pooling_manager.h"
#include "support/game_fixture.h"

namespace enemies_test {
namespace {

using Corvane::Game::LevelManagement::EventsManager;
using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Character::EnemyCharacterController;
using Corvane::Game::LevelMechanics::Character::EnemyInteractionController;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;
using Corvane::Game::LevelMechanics::Character::PlayerMovementController;
using Corvane::Pooling::PoolingManager;
using Corvane::Pooling::PoolObject;
using engine::Vector3;

// The gameplay level manager's type with its lifecycle switched off: it registers, attaches the
// hub and the run data, and does nothing else, so a test places the controller and player itself.
class QuietLevelManager : public Corvane::Game::LevelManagement::LevelManager {
    PL_COMPONENT(QuietLevelManager, Corvane::Game::LevelManagement::LevelManager,
                 "Tests.Enemies.QuietLevelManager")
    PL_RELAY_HOOKS(QuietLevelManager)
protected:
    // The base version is not called, so registration and both components have to be made here.
    // The fixture reads eventsManager as soon as AddComponent returns, so it must be set in this
    // hook and not in a later one.
    void OnCreate() override {
        Corvane::Framework::Game::Motor::Instance()->RegisterModule(this);
        eventsManager = gameObject()->AddComponent<EventsManager>();
        datas = gameObject()->AddComponent<Corvane::Game::LevelManagement::InstanceDatas>();
    }
    void OnEnable() override {}
    void OnStart() override {}
    void OnDisable() override {}
};

// Keeps each hub event with the game time at which it arrived, so tests can check counts, the gaps
// between shots and the delay from shot to damage without looking inside the enemy.
struct Recorder : engine::Object {
    struct Shot {
        EnemyCharacterController* enemy;
        PlayerCharacterController* player;
        double time;
    };
    struct Damage {
        PlayerCharacterController* player;
        Vector3 point;
        double time;
    };
    std::vector<Shot> shots;
    std::vector<Damage> damages;
    void OnShot(EnemyCharacterController* e, PlayerCharacterController* p) {
        shots.push_back({e, p, engine::Time::timeAsDouble()});
    }
    void OnDamage(PlayerCharacterController* p, Vector3 v) {
        damages.push_back({p, v, engine::Time::timeAsDouble()});
    }
};

class EnemyTest : public testing_support::GameTest {
protected:
    // Order matters: the speed level is stored before the stats are added, the hub exists before
    // the recorder subscribes, and the pool definitions are filled in before the first frame runs.
    // The switch to playing comes last.
    void SetUp() override {
        // The impulse figures in the bullet tests rest on this speed: 11 x 40 x 0.02 = 8.8 per
        // impulse. Another level here would change them all.
        engine::PlayerPrefs::SetInt("PlayerMovementSpeedLevel", 20);  // speed 11
        AddMotor();
        AddStats();
        manager = eng->CreateGameObject("LevelManager")->AddComponent<QuietLevelManager>();
        hub = manager->eventsManager.get();
        hub->OnEnemyFiredShotAtPlayer.Subscribe(rec.get(), &Recorder::OnShot);
        hub->OnPlayerGotDamageAtPoint.Subscribe(rec.get(), &Recorder::OnDamage);

        // Controller and player stay outside the scene: only their data is read here.
        controller = Keep("Chunk")->AddComponent<LevelController>();
        engine::GameObject* goPlayer = Keep("Player");
        player = goPlayer->AddComponent<PlayerCharacterController>();
        // The links from manager to controller to player to movement controller are tied by hand,
        // because the objects at their far end are inactive and outside the scene.
        player->movementController = goPlayer->AddComponent<PlayerMovementController>();
        controller->player = player;
        manager->controller = controller;

        engine::GameObject* bullet = Keep("Bullet", "VFX-EnemyBullet");
        bullet->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        // With gravity off, the bullet's velocity is just the sum of its impulses, which the
        // checks for 8.8 and 26 x 8.8 depend on.
        bullet->AddComponent<engine::Rigidbody>()->useGravity = false;
        engine::GameObject* vfx = Keep("Explosion", "VFX-EnemyExplode");
        pool = eng->CreateGameObject("Pool")->AddComponent<PoolingManager>();
        pool->listObjectsToPool.push_back(Def("VFX-EnemyBullet", bullet, 6));
        // Two instances, though a death uses one: the spare lets a wrongly repeated explosion show
        // up as a count of 2.
        pool->listObjectsToPool.push_back(Def("VFX-EnemyExplode", vfx, 2));
        Frames(1);
        motor->SetState(GameState::PLAYING);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a game
        // that is not playing.
        ASSERT_TRUE(motor->IsGamePlaying());
    }

    // Makes an inactive object that the fixture owns instead of the scene. The returned pointer
    // stays good while `kept` grows, since the vector moves its unique_ptrs and not the objects
    // they hold.
    engine::GameObject* Keep(const std::string& name, const std::string& layer = "Default") {
        auto go = std::make_unique<engine::GameObject>(name);
        go->SetLayer(eng->layers().NameToLayer(layer));
        go->SetActive(false);
        kept.push_back(std::move(go));
        return kept.back().get();
    }
    static PoolObject Def(const std::string& layer, engine::GameObject* tmpl, int count) {
        PoolObject def;
        def.strLayerName = layer;
        def.goToBePooled.emplace_back(tmpl);
        def.nCount = count;
        return def;
    }

    // A tower at `at` with one enemy standing on it (muzzle 1.5 up, a body with a material).
    EnemyCharacterController* MakeTowerWithEnemy(const Vector3& at, float fAttackRadius = 15.0f) {
        engine::GameObject* goTower = eng->CreateGameObject("Tower");
        goTower->transform()->SetPosition(at);
        auto* tower = goTower->AddComponent<EnemyTowerController>();
        // Exactly what the death test deals in one call, so IncreaseDamage(10) brings the tower to
        // zero.
        tower->nHealth = 10;
        tower->fAttackRadius = fAttackRadius;
        engine::GameObject* goEnemy =
            goTower->AddChild(std::make_unique<engine::GameObject>("Enemy"));
        // Together with the muzzle's 1.5 this puts the firing point 3.5 above the tower: a tower
        // at the origin fires from (0, 3.5, 0).
        goEnemy->transform()->SetLocalPosition(Vector3(0, 2, 0));
        goEnemy->AddComponent<engine::Rigidbody>();
        goEnemy->AddComponent<engine::CapsuleCollider>();
        // Added once the tower above it and its own rigidbody and collider are in place, so they
        // are there to be found during the enemy's setup.
        auto* enemy = goEnemy->AddComponent<EnemyCharacterController>();
        goEnemy->AddComponent<EnemyInteractionController>();
        engine::GameObject* muzzle =
            goEnemy->AddChild(std::make_unique<engine::GameObject>("Muzzle"));
        muzzle->transform()->SetLocalPosition(Vector3(0, 1.5f, 0));
        enemy->trWeaponMuzzle = muzzle->transform();
        engine::GameObject* body = goEnemy->AddChild(std::make_unique<engine::GameObject>("Body"));
        auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
        auto material = std::make_shared<engine::Material>("Enemy");
        material->SetColor(engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
        skin->materials.push_back(material);
        // One frame lets the new components finish their setup, so callers get an enemy that is
        // ready for hub events.
        Frames(1);
        return enemy;
    }

    int ActiveOnLayer(const char* layer) const {
        int n = 0;
        const int nLayer = engine::LayerMask::NameToLayer(layer);
        for (const auto& ref : pool->listPooledObjects)
            if (const engine::GameObject* go = ref.get();
                go && go->layer() == nLayer && go->activeInHierarchy())
                ++n;
        return n;
    }
    // Returns the first active bullet in pool order, so the answer is clear only while a single
    // bullet is in flight. Null when none is.
    engine::GameObject* ActiveBullet() const {
        const int nLayer = engine::LayerMask::NameToLayer("VFX-EnemyBullet");
        for (const auto& ref : pool->listPooledObjects)
            if (engine::GameObject* go = ref.get();
                go && go->layer() == nLayer && go->activeInHierarchy())
                return go;
        return nullptr;
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product that lands just under a whole number does not lose one: 0.6 s gives 36 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    std::vector<std::unique_ptr<engine::GameObject>> kept;
    // Members are destroyed in reverse order, so the recorder goes before the kept objects, and
    // both go before the base fixture's own members.
    std::unique_ptr<Recorder> rec = std::make_unique<Recorder>();
    QuietLevelManager* manager = nullptr;
    EventsManager* hub = nullptr;
    LevelController* controller = nullptr;
    PlayerCharacterController* player = nullptr;
    PoolingManager* pool = nullptr;
};

TEST_F(EnemyTest, SetupWiresTheEnemyToItsTowerAndBody) {
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 10));
    ASSERT_NE(enemy->GetEnemyTower(), nullptr);
    EXPECT_EQ(enemy->GetEnemyTower()->listEnemies.size(), 1u);
    EXPECT_TRUE(enemy->IsActivated());
    EnemyInteractionController* interaction = enemy->GetInteractionController();
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(interaction->IsInitialized());
    EXPECT_EQ(interaction->enemyCharacterController.get(), enemy);
    EXPECT_NE(enemy->skinnedMeshRenderer.get(), nullptr);
    // While its tower stands, the enemy neither falls nor tips over. The tower death test checks
    // that both settings are reversed.
    EXPECT_FALSE(enemy->rb->useGravity);
    EXPECT_EQ(enemy->rb->constraints, engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(EnemyInteractionController::GetCurrentPlayer(), player);
}

// Which conditions hold during a 6 s danger phase, and whether the enemy shoots.
struct LoopCase {
    const char* name;
    bool bDanger;
    bool bInZone;
    // Measured along z at the enemy's own height, so it is the whole distance. The attack radius
    // is the default 15: 15.0 still counts as in range, 15.5 does not.
    float fPlayerDistance;
    bool bShoots;
};

class ShootingLoopTable : public EnemyTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ShootingLoopTable, ShootsOnlyInDangerInAZoneAndInRange) {
    const LoopCase& c = GetParam();
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 0));
    // Level with the enemy, which stands 2 units up on its tower.
    player->transform()->SetPosition(Vector3(0, 2, c.fPlayerDistance));
    if (c.bInZone)
        hub->PlayerEntersDangerZone(nullptr);
    if (c.bDanger)
        hub->DangerStarted(nullptr);
    const double tStart = engine::Time::timeAsDouble();
    Seconds(6.0f);
    // The silent cases end here. Their loop must not be running at all, which is stricter than a
    // loop that runs and holds its fire.
    if (!c.bShoots) {
        EXPECT_TRUE(rec->shots.empty());
        EXPECT_FALSE(enemy->GetInteractionController()->IsShootingLoopRunning());
        return;
    }
    // Six seconds leave room for two shots even with the longest waits: the first by 1 s and the
    // second at most 3 s later, so by 4 s. The assert also guards the indexing below.
    ASSERT_GE(rec->shots.size(), 2u);
    EXPECT_LE(rec->shots[0].time - tStart, 1.0 + 1e-6);
    for (std::size_t i = 1; i < rec->shots.size(); ++i) {
        const double gap = rec->shots[i].time - rec->shots[i - 1].time;
        // The 0.02 s of slack covers one frame, about 0.017 s, because shots can only fall on
        // frame times.
        EXPECT_GE(gap, 1.0 - 0.02);
        EXPECT_LE(gap, 3.0 + 0.02);
    }
    EXPECT_EQ(rec->shots[0].enemy, enemy);
    EXPECT_EQ(rec->shots[0].player, player);
}

// Each silent case breaks one condition and keeps the other two, so a failure points at the
// condition that was ignored.
INSTANTIATE_TEST_SUITE_P(Conditions, ShootingLoopTable,
                         ::testing::Values(LoopCase{"AllHold", true, true, 5.0f, true},
                                           LoopCase{"AtTheRadius", true, true, 15.0f, true},
                                           LoopCase{"NoDanger", false, true, 5.0f, false},
                                           LoopCase{"NotInZone", true, false, 5.0f, false},
                                           LoopCase{"OutOfRange", true, true, 15.5f, false}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             // gtest builds the test name from this, so case names must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(EnemyTest, OutOfRangeAtDangerStartStaysSilentUntilTheNextZoneEntry) {
    MakeTowerWithEnemy(Vector3(0, 0, 0));
    player->transform()->SetPosition(Vector3(0, 0, 30));
    hub->PlayerEntersDangerZone(nullptr);
    hub->DangerStarted(nullptr);
    // Now in range, but the range was judged when danger started and the loop is not begun again
    // by moving closer. Four seconds is longer than the longest gap between shots, so a running
    // loop would have fired.
    player->transform()->SetPosition(Vector3(0, 0, 5));
    Seconds(4.0f);
    EXPECT_TRUE(rec->shots.empty());
    hub->PlayerEntersDangerZone(nullptr);  // restarts every enemy's loop
    // The first shot comes within 1 s of the loop's start, so 1.1 s is enough to see it.
    Seconds(1.1f);
    EXPECT_EQ(rec->shots.size(), 1u);
    hub->DangerPassed(nullptr);
    const std::size_t shots = rec->shots.size();
    // Again longer than the 3 s maximum gap, so a loop that outlived the danger would add a shot
    // here.
    Seconds(4.0f);
    EXPECT_EQ(rec->shots.size(), shots);
}

TEST_F(EnemyTest, BulletHomesAndDeliversDamageAtTheLastAimPointAfterHalfASecond) {
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 0));
    player->transform()->SetPosition(Vector3(0, 0, 8));
    const double tShot = engine::Time::timeAsDouble();
    // Raising the event directly skips the shooting loop, so neither a danger zone nor a danger
    // phase is needed for the bullet to fly.
    hub->EnemyFiredShotAtPlayer(enemy, player);
    engine::GameObject* bullet = ActiveBullet();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->transform()->position(), Vector3(0, 3.5f, 0));  // at the muzzle
    // The first homing impulse went out at once: towards the player, 11 x 40 x 0.02 = 8.8.
    auto* body = bullet->GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(engine::math::Length(body->velocity), 8.8f, 1e-3f);
    EXPECT_GT(body->velocity.z, 0.0f);

    // Danger passing in the meantime does not stop a shot on its way.
    hub->DangerPassed(nullptr);
    player->transform()->SetPosition(Vector3(4, 0, 8));  // moving does not dodge
    Seconds(0.6f);
    ASSERT_EQ(rec->damages.size(), 1u);
    EXPECT_EQ(rec->damages[0].player, player);
    // 25 physics steps of 0.02 s.
    EXPECT_NEAR(rec->damages[0].time - tShot, 0.5, 1.0 / 60.0 + 1e-6);
    // Aim centre: position + (0,1,0) + up x scale x 0.5 + forward; the random part is within 1.
    const Vector3 centre(4.0f, 1.5f, 9.0f);
    EXPECT_LE(engine::math::Distance(rec->damages[0].point, centre), 1.0f + 1e-4f);
    Seconds(0.1f);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(bullet->transform()->localScale(), Vector3(1.0f));  // no scale-down
}

TEST_F(EnemyTest, TwentyFiveHomingImpulsesAndOneForwardImpulseAddUp) {
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 0));
    // Far ahead, so that every homing direction is +z within a thousandth.
    player->transform()->SetPosition(Vector3(0, 0, 2000));
    // The second round shows that a flight starts from rest. Velocity left over from the first
    // would roughly double the sum.
    for (int round = 0; round < 2; ++round) {
        hub->EnemyFiredShotAtPlayer(enemy, player);
        engine::GameObject* bullet = ActiveBullet();
        ASSERT_NE(bullet, nullptr);
        auto* body = bullet->GetComponent<engine::Rigidbody>();
        Seconds(0.6f);
        // The bullet must be back in the pool before the next round, or ActiveBullet could return
        // the old one.
        ASSERT_FALSE(bullet->activeSelf());
        // 25 x 8.8 while homing plus 8.8 along the bullet's own forward (+z); the velocity of
        // an earlier flight does not carry over to a reused bullet.
        EXPECT_NEAR(body->velocity.z, 26 * 8.8f, 0.05f);
    }
    // In half a second the bullet covers only some 57 of the 2000 units, yet each flight deals its
    // damage: the hit comes from elapsed time, not from contact.
    EXPECT_EQ(rec->damages.size(), 2u);
}

TEST_F(EnemyTest, ShotsOfOthersInactiveEnemiesOrWithoutPlayerFireNothing) {
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 0));
    EnemyCharacterController* other = MakeTowerWithEnemy(Vector3(5, 0, 0));
    hub->EnemyFiredShotAtPlayer(enemy, nullptr);
    EXPECT_EQ(ActiveOnLayer("VFX-EnemyBullet"), 0);
    other->Activate(false);
    hub->EnemyFiredShotAtPlayer(other, player);
    EXPECT_EQ(ActiveOnLayer("VFX-EnemyBullet"), 0);
    hub->EnemyFiredShotAtPlayer(enemy, player);
    EXPECT_EQ(ActiveOnLayer("VFX-EnemyBullet"), 1);  // only this enemy's own bullet
    Seconds(1.0f);
    // The two refused shots left nothing pending, so the one real bullet accounts for the only
    // damage.
    EXPECT_EQ(rec->damages.size(), 1u);
}

TEST_F(EnemyTest, TowerDeathBlowsTheEnemyOffFadesAndShrinksIt) {
    EnemyCharacterController* enemy = MakeTowerWithEnemy(Vector3(0, 0, 0));
    EnemyCharacterController* bystander = MakeTowerWithEnemy(Vector3(10, 0, 0));
    player->transform()->SetPosition(Vector3(0, 0, 5));
    hub->PlayerEntersDangerZone(nullptr);
    hub->DangerStarted(nullptr);
    // Both loops have to be running first, or the checks after the death would prove nothing. The
    // bystander is about 11.4 from the player, inside its radius of 15.
    ASSERT_TRUE(enemy->GetInteractionController()->IsShootingLoopRunning());

    // Taken before the damage, because the blast throws the enemy and the explosion is expected
    // where it stood.
    const Vector3 at = enemy->transform()->position();
    enemy->GetEnemyTower()->IncreaseDamage(10);
    // No frame has run since the damage, so everything down to the velocity checks must happen
    // inside the IncreaseDamage call itself.
    EXPECT_FALSE(enemy->IsActivated());
    EXPECT_FALSE(enemy->GetInteractionController()->IsShootingLoopRunning());
    EXPECT_TRUE(bystander->IsActivated());
    EXPECT_TRUE(bystander->GetInteractionController()->IsShootingLoopRunning());
    ASSERT_EQ(ActiveOnLayer("VFX-EnemyExplode"), 1);
    for (const auto& ref : pool->listPooledObjects) {
        if (ref->activeInHierarchy() &&
            ref->layer() == engine::LayerMask::NameToLayer("VFX-EnemyExplode")) {
            EXPECT_EQ(ref->transform()->position(), at + Vector3(0, 1, 0));
        }
    }
    EXPECT_TRUE(enemy->rb->useGravity);
    EXPECT_EQ(enemy->rb->constraints, engine::RigidbodyConstraints::None);
    // Mass 1: the impulse is the velocity change.
    const Vector3 v = enemy->rb->velocity;
    EXPECT_GE(v.y, 150.0f);
    EXPECT_LE(v.y, 250.0f);
    EXPECT_GE(v.x, -50.0f);
    EXPECT_LE(v.x, 50.0f);
    EXPECT_GE(v.z, 50.0f);
    EXPECT_LE(v.z, 150.0f);

    // A second death of the same tower is ignored: no second effect.
    enemy->GetEnemyTower()->SetHealth(5);
    EXPECT_EQ(ActiveOnLayer("VFX-EnemyExplode"), 1);

    engine::Material* material = enemy->skinnedMeshRenderer->material();
    Seconds(0.9f);
    // The fade has not begun 0.9 s after the death. By 2.1 s the colour is black with its alpha
    // kept at 1, while the scale is still above a half.
    EXPECT_EQ(material->color(), engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
    Seconds(1.2f);
    EXPECT_EQ(material->color(), engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_GT(enemy->transform()->localScale().x, 0.5f);
    // Brings the total to 6.2 s after the death, by which time the shrinking has ended at exactly
    // zero.
    Seconds(4.1f);
    EXPECT_EQ(enemy->transform()->localScale(), Vector3(0.0f));
    EXPECT_TRUE(enemy->gameObject()->activeSelf());  // stays in the scene
    // A dead tower's enemy may still raise shots; no bullet flies.
    hub->EnemyFiredShotAtPlayer(enemy, player);
    EXPECT_EQ(ActiveOnLayer("VFX-EnemyBullet"), 0);
}

}  // namespace
}  // namespace enemies_test
