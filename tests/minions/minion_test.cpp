/*
 * Runs pooled minions against towers in a stepped scene and checks their movement, the order of
 * hit, damage and death, and their return to the pool. The fixture builds a small pool from
 * inactive templates, puts the game into play and records hub events as they are raised. A test
 * makes its towers, takes a minion from the pool, gives it a target and then steps frames until
 * the expected event or a limit. Frames last 1/60 s, so times are checked by counting them.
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
#include "engine/tween/tween.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/minion_character_controller.h"
#include "game/level_mechanics/character/minion_interaction_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"
#include "pooling/pooling_manager.h"
#include "support/game_fixture.h"

namespace minions_test {
namespace {

using Corvane::Game::LevelMechanics::Building::EnemyTowerController;
using Corvane::Game::LevelMechanics::Character::MinionCharacterController;
using Corvane::Game::LevelMechanics::Character::MinionInteractionController;
using Corvane::Game::LevelMechanics::Character::MinionMovementController;
using Corvane::Pooling::PoolingManager;
using Corvane::Pooling::PoolObject;
using engine::Vector3;

// Records the hub's minion hits with the tower's damage as it stood when the hit was raised.
struct HitListener : engine::Object {
    // A snapshot taken inside the handler. The damage and the activation are copied because both
    // can change before the test gets to look at them.
    struct Hit {
        EnemyTowerController* tower;
        MinionCharacterController* minion;
        int damageAtRaise;
        bool minionActivated;
    };
    std::vector<Hit> hits;
    std::vector<char> order;  // 'h' a hit, 'd' a tower death
    void OnHit(EnemyTowerController* t, MinionCharacterController* m) {
        hits.push_back({t, m, t->GetDamage(), m->IsActivated()});
        order.push_back('h');
    }
    void OnDie(EnemyTowerController*) { order.push_back('d'); }
};

class MinionTest : public testing_support::GameTest {
protected:
    // The order matters: the scene provides the hub and the motor, the templates must exist before
    // the pool refers to them, and the pool needs its definitions before the first frame. The game
    // is set to playing last, since minion contacts are ignored outside play.
    void SetUp() override {
        BuildScene();
        hub().OnMinionHitsTower.Subscribe(listener.get(), &HitListener::OnHit);
        hub().OnEnemyTowerDie.Subscribe(listener.get(), &HitListener::OnDie);

        engine::GameObject* minion = Template("Minion", "Minion");
        minion->AddComponent<engine::Rigidbody>();
        auto* capsule = minion->AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        minion->AddComponent<MinionCharacterController>();
        minion->AddComponent<MinionMovementController>();
        minion->AddComponent<MinionInteractionController>();
        engine::GameObject* vfx = Template("Explosion", "VFX-MinionExplode");

        pool = eng->CreateGameObject("Pool")->AddComponent<PoolingManager>();
        pool->listObjectsToPool.push_back(Def("Minion", minion, 4));
        // The effect is pooled under its layer name, which is also how ActiveOnLayer finds its
        // copies later.
        pool->listObjectsToPool.push_back(Def("VFX-MinionExplode", vfx, 4));
        Frames(1);
        motor->SetState(GameState::PLAYING);
        Frames(1);
        // A fatal failure here keeps the test body from running, where each later check would fail
        // for the wrong reason.
        ASSERT_TRUE(motor->IsGamePlaying());
    }

    Corvane::Game::LevelManagement::EventsManager& hub() { return *levelManager->eventsManager; }

    engine::GameObject* Template(const std::string& name, const std::string& layer) {
        // The fixture owns the template and makes it directly instead of through the engine, so it
        // is a pattern to copy and not an object of the scene. It is kept inactive so that it does
        // not take part in play itself.
        auto go = std::make_unique<engine::GameObject>(name);
        go->SetLayer(eng->layers().NameToLayer(layer));
        go->SetActive(false);
        templates.push_back(std::move(go));
        return templates.back().get();
    }
    static PoolObject Def(const std::string& layer, engine::GameObject* tmpl, int count) {
        PoolObject def;
        def.strLayerName = layer;
        def.goToBePooled.emplace_back(tmpl);
        def.nCount = count;
        return def;
    }

    // A tower trigger of radius 0.5 on layer "EnemyTower", started.
    EnemyTowerController* MakeTower(const Vector3& at, int nHealth = 100) {
        engine::GameObject* go = eng->CreateGameObject("Tower");
        go->SetLayer(eng->layers().NameToLayer("EnemyTower"));
        go->transform()->SetPosition(at);
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        // As a trigger the tower reports contact without pushing, so a minion can run through one
        // that is not its target.
        capsule->SetIsTrigger(true);
        auto* tower = go->AddComponent<EnemyTowerController>();
        tower->nHealth = nHealth;
        // Steps the whole scene, not just the tower, so towers should be made before minions are
        // sent off; a running minion would move on by a frame.
        Frames(1);
        return tower;
    }

    // What the spawn loop does: take a minion, place it, activate it (setup runs next frame).
    MinionCharacterController* Spawn(const Vector3& at) {
        engine::GameObject* go = pool->GetPooledObject("Minion");
        EXPECT_NE(go, nullptr);
        go->transform()->SetPosition(at);
        // A minion that exploded went back to the pool at scale zero, so without this a reused one
        // would be invisible.
        go->transform()->SetLocalScale(Vector3(1.0f));
        go->SetActive(true);
        Frames(1);
        return go->GetComponent<MinionCharacterController>();
    }

    int ActiveOnLayer(const char* layer) const {
        int n = 0;
        const int nLayer = engine::LayerMask::NameToLayer(layer);
        // Looks only at objects the pool made, so a tower or another scene object can't affect the
        // count.
        for (const auto& ref : pool->listPooledObjects)
            if (const engine::GameObject* go = ref.get();
                go && go->layer() == nLayer && go->activeInHierarchy())
                ++n;
        return n;
    }

    // Steps frames until `done` holds, at most `maxFrames`; answers the frames stepped.
    template <class F>
    int FramesUntil(F&& done, int maxFrames) {
        // The condition is tested before each step, so 0 means it held already. Reaching the limit
        // gives maxFrames whether or not the last frame met the condition, so callers check the
        // result themselves.
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return i;
            Frames(1);
        }
        return maxFrames;
    }

    // Keeps the templates alive for as long as the fixture, because the pool definitions refer to
    // them by raw pointer.
    std::vector<std::unique_ptr<engine::GameObject>> templates;
    std::unique_ptr<HitListener> listener = std::make_unique<HitListener>();
    PoolingManager* pool = nullptr;
};

TEST_F(MinionTest, SetupWiresSiblingsOnceAndReuseGetsNewActivationTime) {
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    ASSERT_NE(m->movementController.get(), nullptr);
    ASSERT_NE(m->interactionController.get(), nullptr);
    EXPECT_EQ(m->movementController->minionCharacterController.get(), m);
    EXPECT_EQ(m->interactionController->minionCharacterController.get(), m);
    EXPECT_TRUE(m->interactionController->IsInitialized());
    auto* body = m->GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(m->IsActivated());
    const float firstActivation = m->fActivationTime;

    pool->ReleasePooledObject(m->gameObject(), false);
    EXPECT_EQ(m->fActivationTime, -1.0f);
    EXPECT_FALSE(m->IsActivated());
    // Lets time pass, so that the later activation gets a clearly larger timestamp.
    Frames(3);
    for (int i = 0; i < 3; ++i)
        Spawn(Vector3(0, 0, 0));  // the never-used copies come first
    // The pool has four copies: this minion was the first, the loop took the other three, so the
    // fourth request must return the released one.
    MinionCharacterController* again = Spawn(Vector3(0, 0, 0));
    ASSERT_EQ(again, m);
    // A newer time proves that setup ran again on reuse, while the sibling links made the first
    // time are still in place.
    EXPECT_GT(again->fActivationTime, firstActivation);
    EXPECT_EQ(again->movementController->minionCharacterController.get(), m);
}

TEST_F(MinionTest, RunsAtFixedRatesOnTheGroundAndStopsWithinATenth) {
    MinionCharacterController* m = Spawn(Vector3(0, 2, 0));
    MinionMovementController* move = m->movementController.get();
    engine::Transform* tr = m->transform();
    tr->SetForward(Vector3(1, 0, 0));  // facing away from the target by 90 degrees
    move->SetTargetPosition(Vector3(0, 0, 20));
    EXPECT_EQ(tr->position().y, 0.0f);  // dropped at once
    EXPECT_TRUE(move->IsMoving());
    ASSERT_TRUE(move->crMovement);

    // The first pass ran at once with the last frame time; six more frames make 7 x 1/60 s.
    Frames(6);
    const float dt = 1.0f / 60.0f;
    // 7.5 x 7 / 60 = 0.875 units. The distance is full even though the minion still faces
    // sideways, so movement does not wait for the turn.
    EXPECT_NEAR(tr->position().z, 7.5f * 7.0f * dt, 1e-3f);
    // The angle between the current and the starting direction, in radians: 5 x 7 / 60 = 0.583,
    // about 33 degrees of the 90 it has to turn.
    const float turned = std::acos(engine::math::Dot(tr->forward(), Vector3(1, 0, 0)));
    EXPECT_NEAR(turned, 5.0f * 7.0f * dt, 2e-3f);

    // 20 units at 7.5 per second: about 2.67 s in all.
    const int frames = FramesUntil([&] { return !m->IsRoutineRunning(move->crMovement); }, 400);
    // The 7 passes made before the count are added back. Stopping 0.1 short saves about 0.013 s,
    // well inside the tolerance of 0.05 s, which is three frames.
    EXPECT_NEAR((frames + 7) * dt, 20.0f / 7.5f, 0.05f);
    EXPECT_LE(engine::math::Distance(tr->position(), Vector3(0, 0, 20)), 0.1f);
    EXPECT_TRUE(move->IsMoving());  // the routine ends, the flag stays

    // Within 0.1 of the target the routine ends on its first pass.
    move->SetTargetPosition(tr->position() + Vector3(0.05f, 0, 0));
    EXPECT_FALSE(m->IsRoutineRunning(move->crMovement));
}

TEST_F(MinionTest, SpeedsComeFromTheUnitDefinitionAndMissingTowerIsIgnored) {
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    MinionMovementController* move = m->movementController.get();
    // With no unit definition the getter answers 0, yet the test above runs at 7.5 without one, so
    // this value is not what drives the routine.
    EXPECT_EQ(move->GetMovementSpeed(), 0.0f);
    Corvane::Game::LevelMechanics::Character::CharacterUnitSO unit;
    unit.fOriginalMovementSpeed = 4.0f;
    unit.fOriginalRotationSpeed = 6.0f;
    m->characterUnit = &unit;
    EXPECT_EQ(move->GetMovementSpeed(), 4.0f);
    EXPECT_EQ(move->GetRotationSpeed(), 6.0f);
    EXPECT_EQ(MinionMovementController::GetWalkingSpeed(), 3.5f);
    // The definition lives on this test's stack while the minion outlives it, so the reference is
    // cleared before the scope ends.
    m->characterUnit = nullptr;

    move->SetTargetTower(nullptr);
    EXPECT_EQ(move->GetTargetTower(), nullptr);
    // A null tower is refused before any movement begins: no routine is started.
    EXPECT_FALSE(move->crMovement);
}

TEST_F(MinionTest, ReachesItsTowerExplodesAndDamagesItOnce) {
    EnemyTowerController* tower = MakeTower(Vector3(0, 0, 10));
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    m->movementController->SetTargetTower(tower);
    EXPECT_EQ(m->movementController->GetTargetTower(), tower);

    FramesUntil([&] { return !listener->hits.empty(); }, 200);
    ASSERT_EQ(listener->hits.size(), 1u);
    EXPECT_EQ(listener->hits[0].tower, tower);
    EXPECT_EQ(listener->hits[0].minion, m);
    // The event comes after the explosion began and before the damage.
    EXPECT_FALSE(listener->hits[0].minionActivated);
    // A listener that needs the tower's state after the hit can't read it in this event, because
    // the damage is added only afterwards.
    EXPECT_EQ(listener->hits[0].damageAtRaise, 0);
    EXPECT_EQ(tower->GetDamage(), 1 + 5);  // minion-power level 1
    EXPECT_EQ(ActiveOnLayer("VFX-MinionExplode"), 0);

    // The effect appears after 0.5 s, the minion is back in the pool about 0.75 s after the hit.
    Frames(31);
    // 31 frames are 0.517 s, just past the delay, and the minion itself is still out of the pool.
    EXPECT_EQ(ActiveOnLayer("VFX-MinionExplode"), 1);
    EXPECT_TRUE(m->gameObject()->activeSelf());
    const int frames = FramesUntil([&] { return !m->gameObject()->activeSelf(); }, 60);
    // 0.75 s is 45 frames, so about 14 more are expected after the 31; the tolerance allows three
    // either way.
    EXPECT_NEAR((31 + frames) / 60.0f, 0.75f, 0.05f);
    // The minion stayed near the tower for the whole explosion, and still the damage was added
    // only once.
    EXPECT_EQ(tower->GetDamage(), 6);
    EXPECT_EQ(listener->hits.size(), 1u);
    EXPECT_EQ(m->transform()->localScale(), Vector3(0.0f));  // shrunk by the tween, not the pool
}

TEST_F(MinionTest, KillingHitIsAnnouncedBeforeTheTowerDies) {
    // Health 6 equals the damage of one level-1 hit, so the first contact kills and both events
    // come from the same hit.
    EnemyTowerController* tower = MakeTower(Vector3(0, 0, 4), 6);
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    m->movementController->SetTargetTower(tower);
    FramesUntil([&] { return tower->IsDead(); }, 120);
    ASSERT_TRUE(tower->IsDead());
    EXPECT_EQ(listener->order, (std::vector<char>{'h', 'd'}));
}

TEST_F(MinionTest, PassesThroughOtherTowersOnTheWay) {
    // Stands right on the straight line to the target, so the minion can't avoid touching it.
    EnemyTowerController* near = MakeTower(Vector3(0, 0, 5));
    EnemyTowerController* target = MakeTower(Vector3(0, 0, 10));
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    m->movementController->SetTargetTower(target);
    FramesUntil([&] { return !listener->hits.empty(); }, 200);
    ASSERT_EQ(listener->hits.size(), 1u);
    EXPECT_EQ(listener->hits[0].tower, target);
    EXPECT_EQ(near->GetDamage(), 0);
    EXPECT_EQ(target->GetDamage(), 6);
}

TEST_F(MinionTest, DeadTargetReleasesTheMinionWithoutHit) {
    EnemyTowerController* tower = MakeTower(Vector3(0, 0, 6), 10);
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    m->movementController->SetTargetTower(tower);
    // Kills the tower while the minion is on its way, so it arrives at a target that is already
    // dead.
    tower->IncreaseDamage(10);
    ASSERT_TRUE(tower->IsDead());
    FramesUntil([&] { return !m->gameObject()->activeSelf(); }, 200);
    EXPECT_FALSE(m->gameObject()->activeSelf());
    EXPECT_TRUE(listener->hits.empty());
    // Still the 10 dealt directly; a hit on arrival would have added 6.
    EXPECT_EQ(tower->GetDamage(), 10);
    EXPECT_EQ(m->transform()->localScale(), Vector3(1.0f));  // released without scale-down
    // One second, twice the delay of the effect, so an explosion started by mistake would have
    // shown by now.
    Frames(60);
    EXPECT_EQ(ActiveOnLayer("VFX-MinionExplode"), 0);
}

TEST_F(MinionTest, ContactsOutsidePlayAreIgnored) {
    EnemyTowerController* tower = MakeTower(Vector3(0, 0, 3));
    MinionCharacterController* m = Spawn(Vector3(0, 0, 0));
    // Paused only after Spawn, whose frame has already run the minion's setup, so a missing setup
    // can't be what stops the hit.
    motor->SetState(GameState::PAUSED);
    ASSERT_FALSE(motor->IsGamePlaying());
    m->movementController->SetTargetTower(tower);
    // 90 frames are 1.5 s, enough to run 11.25 units at 7.5 per second, while the tower is only 3
    // away.
    Frames(90);
    EXPECT_TRUE(listener->hits.empty());
    EXPECT_EQ(tower->GetDamage(), 0);
    EXPECT_TRUE(m->gameObject()->activeSelf());
}

TEST_F(MinionTest, LevelEndReleasesEveryMinionAndCompletesTweensWithoutCallbacks) {
    for (const bool bComplete : {true, false}) {
        SCOPED_TRACE(bComplete ? "complete" : "fail");
        // 30 units take 4 s, far longer than the frames stepped below, so this minion is still
        // running when the level ends. The other one has only 1 unit to go and is exploding by
        // then.
        EnemyTowerController* tower = MakeTower(Vector3(0, 0, 30));
        EnemyTowerController* close = MakeTower(Vector3(5, 0, 1));
        MinionCharacterController* running = Spawn(Vector3(0, 0, 0));
        MinionCharacterController* jumping = Spawn(Vector3(5, 0, 0));
        running->movementController->SetTargetTower(tower);
        jumping->movementController->SetTargetTower(close);
        FramesUntil([&] { return !listener->hits.empty(); }, 60);
        // The towers of the first pass stay in the scene, so the second pass has two at each
        // place. A minion hits only its own target, so the count is still one.
        ASSERT_EQ(listener->hits.size(), 1u);
        Frames(33);  // mid-jump
        bool callbackRan = false;
        // Lasts 5 s, so it can't finish by itself. Scale 2 right after the level end shows that it
        // was completed early, and the flag shows that its callback was left out.
        engine::tween::Scale(running->transform(), Vector3(2.0f), 5.0f).OnComplete([&] {
            callbackRan = true;
        });

        if (bComplete)
            hub().CompleteLevel(1);
        else
            hub().FailLevel(1);
        // No frame is stepped after the event, so the release has to happen within the call
        // itself.
        EXPECT_FALSE(running->gameObject()->activeSelf());
        EXPECT_FALSE(jumping->gameObject()->activeSelf());
        EXPECT_FALSE(running->movementController->IsMoving());
        EXPECT_FALSE(running->movementController->crMovement);
        EXPECT_FALSE(callbackRan);
        EXPECT_EQ(running->transform()->localScale(), Vector3(2.0f));
        // A tween left behind would go on scaling the object after the pool has handed it out
        // again.
        EXPECT_EQ(engine::tween::CountOf(running->transform()), 0);
        EXPECT_EQ(engine::tween::CountOf(jumping->transform()), 0);
        EXPECT_EQ(ActiveOnLayer("Minion"), 0);

        // Resting minions hear the next level end too; releasing them again is harmless.
        listener->hits.clear();
        Frames(2);
    }
}

}  // namespace
}  // namespace minions_test
