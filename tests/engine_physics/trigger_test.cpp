// Trigger-enter: once per contact, again after separation, only with a rigid body on one side,
// and safe against handlers that remove what they touch.
#include <gtest/gtest.h>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace physics_test {
PL_REGISTER_COMPONENT(TriggerLog);
}  // namespace physics_test

namespace {

enum class Kind { Static, Kinematic, Dynamic };

struct PairCase {
    const char* name;
    Kind mover;
    bool moverTrigger;
    Kind target;
    bool targetTrigger;
    int expectedPerContact;  // calls on each side per contact
};

class TriggerPairs : public PhysicsTest, public testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, EnterOncePerContactAndAgainAfterSeparation) {
    const PairCase& pc = GetParam();
    GameObject* mover = Make("mover", Vector3(-5, 0, 0));
    Sphere(mover, 0.5f, pc.moverTrigger);
    if (pc.mover != Kind::Static)
        Body(mover, pc.mover == Kind::Kinematic);
    GameObject* target = Make("target", Vector3(0, 0, 0));
    Box(target, Vector3(1), pc.targetTrigger);
    if (pc.target != Kind::Static)
        Body(target, pc.target == Kind::Kinematic);
    TriggerLog* moverLog = Log(mover);
    TriggerLog* targetLog = Log(target);

    Steps(3);
    ASSERT_TRUE(moverLog->hits.empty());
    // Code moves the mover into the target and keeps it there for many steps.
    mover->transform()->SetPosition(Vector3(0.3f, 0, 0));
    Steps(20);
    ASSERT_EQ(moverLog->hits.size(), static_cast<std::size_t>(pc.expectedPerContact));
    ASSERT_EQ(targetLog->hits.size(), static_cast<std::size_t>(pc.expectedPerContact));
    if (pc.expectedPerContact > 0) {
        EXPECT_EQ(moverLog->hits[0], "target");
        EXPECT_EQ(targetLog->hits[0], "mover");
    }
    // Apart, then together again: a new contact.
    mover->transform()->SetPosition(Vector3(-5, 0, 0));
    Steps(5);
    EXPECT_EQ(moverLog->hits.size(), static_cast<std::size_t>(pc.expectedPerContact));
    mover->transform()->SetPosition(Vector3(-0.2f, 0, 0));
    Steps(10);
    EXPECT_EQ(moverLog->hits.size(), static_cast<std::size_t>(2 * pc.expectedPerContact));
    EXPECT_EQ(targetLog->hits.size(), static_cast<std::size_t>(2 * pc.expectedPerContact));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    testing::Values(
        // The Bullet pitfall: a kinematic body filed as static never met static triggers.
        PairCase{"KinematicSolidStaticTrigger", Kind::Kinematic, false, Kind::Static, true, 1},
        PairCase{"KinematicTriggerStaticSolid", Kind::Kinematic, true, Kind::Static, false, 1},
        PairCase{"KinematicTriggerKinematicSolid", Kind::Kinematic, true, Kind::Kinematic, false,
                 1},
        PairCase{"DynamicTriggerStaticTrigger", Kind::Dynamic, true, Kind::Static, true, 1},
        PairCase{"StaticTriggerKinematicSolid", Kind::Static, true, Kind::Kinematic, false, 1},
        PairCase{"NoRigidBodyOnEitherSide", Kind::Static, true, Kind::Static, true, 0},
        PairCase{"NoRigidBodyTriggerAndSolid", Kind::Static, false, Kind::Static, true, 0},
        PairCase{"NoTriggerOnEitherSide", Kind::Kinematic, false, Kind::Static, false, 0}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

class Other : public Component {
    PL_COMPONENT(Other, Component, "Test.Physics.Other")
public:
    Collider* seen = nullptr;
    void OnTriggerEnter(Collider* other) override { seen = other; }
};
PL_REGISTER_COMPONENT(Other);

TEST_F(PhysicsTest, EveryComponentOfBothObjectsHearsTheOtherCollider) {
    GameObject* player = Make("player", Vector3(0));
    Body(player, true);
    auto* capsule = player->AddComponent<CapsuleCollider>();
    TriggerLog* a = Log(player);
    TriggerLog* b = Log(player);
    GameObject* paint = Make("paint", Vector3(0.5f, 0, 0));
    Sphere(paint, 0.5f, true);
    auto* other = paint->AddComponent<Other>();
    Steps(5);
    EXPECT_EQ(a->hits.size(), 1u);
    EXPECT_EQ(b->hits.size(), 1u);
    EXPECT_EQ(other->seen, capsule);
}

TEST_F(PhysicsTest, PooledObjectReactivatedInsideATriggerEntersAgain) {
    GameObject* player = Make("player", Vector3(0));
    Body(player, true);
    Sphere(player, 0.5f, false);
    TriggerLog* log = Log(player);
    GameObject* pickup = Make("pickup", Vector3(0.2f, 0, 0));
    Sphere(pickup, 0.5f, true);
    Steps(3);
    ASSERT_EQ(log->hits.size(), 1u);
    pickup->SetActive(false);
    Steps(3);
    pickup->SetActive(true);
    Steps(3);
    EXPECT_EQ(log->hits.size(), 2u);
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsLeaveTheWorld) {
    GameObject* player = Make("player", Vector3(-3, 0, 0));
    Body(player, true);
    Sphere(player, 0.5f, false);
    TriggerLog* log = Log(player);
    GameObject* zone = Make("zone", Vector3(0));
    Collider* trigger = Box(zone, Vector3(1), true);
    Steps(1);
    const std::size_t before = world().ObjectCount();
    trigger->SetEnabled(false);
    EXPECT_FALSE(trigger->inWorld());
    EXPECT_EQ(world().ObjectCount(), before - 1);
    player->transform()->SetPosition(Vector3(0));
    Steps(5);
    EXPECT_TRUE(log->hits.empty());
    trigger->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(log->hits.size(), 1u);
    player->SetActive(false);
    EXPECT_EQ(world().ObjectCount(), before - 1);
    eng->Destroy(zone);
    Steps(1);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

// On contact, deactivates and destroys whatever it touched.
class Eater : public Component {
    PL_COMPONENT(Eater, Component, "Test.Physics.Eater")
public:
    int calls = 0;
    void OnTriggerEnter(Collider* other) override {
        ++calls;
        other->gameObject()->SetActive(false);
        Engine::Current().Destroy(other->gameObject());
    }
};
PL_REGISTER_COMPONENT(Eater);

TEST_F(PhysicsTest, HandlerThatRemovesWhatItTouchesIsSafe) {
    GameObject* eater = Make("eater", Vector3(0));
    Body(eater, true);
    Sphere(eater, 1.0f, true);
    auto* e = eater->AddComponent<Eater>();
    int foodHeard = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject* food = Make("food", Vector3(0.3f * static_cast<float>(i), 0, 0));
        Sphere(food, 0.3f, false);
        Log(food)->total = &foodHeard;
    }
    Steps(1);
    EXPECT_EQ(e->calls, 3);
    // A food object hears of the eater only if its half of the pair ran before it was eaten.
    EXPECT_LE(foodHeard, 3);
    Steps(2);
    EXPECT_EQ(eng->roots().size(), 1u);
    EXPECT_EQ(world().ObjectCount(), 1u);
}

// On contact, removes both objects of the pair.
class Vanisher : public Component {
    PL_COMPONENT(Vanisher, Component, "Test.Physics.Vanisher")
public:
    static inline int calls = 0;
    void OnTriggerEnter(Collider* other) override {
        ++calls;
        GameObject* mine = gameObject();
        GameObject* theirs = other->gameObject();
        mine->SetActive(false);
        theirs->SetActive(false);
        Engine::Current().Destroy(mine);
        Engine::Current().Destroy(theirs);
    }
};
PL_REGISTER_COMPONENT(Vanisher);

TEST_F(PhysicsTest, PairsOfObjectsRemovedByAHandlerAreSkipped) {
    Vanisher::calls = 0;
    // Four triggers with rigid bodies, all touching each other: six pairs begin in one step.
    for (int i = 0; i < 4; ++i) {
        GameObject* g = Make("v", Vector3(0.1f * static_cast<float>(i), 0, 0));
        Body(g, true);
        Sphere(g, 0.5f, true);
        g->AddComponent<Vanisher>();
    }
    Steps(1);
    // The first handler removed two objects: the other half of its pair and every pair with
    // either object are skipped; the remaining two objects' pair still runs once.
    EXPECT_EQ(Vanisher::calls, 2);
    Steps(1);
    EXPECT_TRUE(eng->roots().empty());
    EXPECT_EQ(world().ObjectCount(), 0u);
}

class Clearer : public Component {
    PL_COMPONENT(Clearer, Component, "Test.Physics.Clearer")
public:
    void OnTriggerEnter(Collider*) override { Engine::Current().ClearScene(); }
};
PL_REGISTER_COMPONENT(Clearer);

TEST_F(PhysicsTest, ClearingTheSceneInsideAHandlerIsSafe) {
    for (int i = 0; i < 3; ++i) {
        GameObject* g = Make("a", Vector3(0.1f * static_cast<float>(i), 0, 0));
        Body(g, true);
        Sphere(g, 0.5f, true);
        g->AddComponent<Clearer>();
        Log(g);
    }
    Steps(3);
    EXPECT_TRUE(eng->roots().empty());
    EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(PhysicsTest, DestroyedInTheSameFrameAsTheContactIsSafe) {
    GameObject* player = Make("player", Vector3(0));
    Body(player, true);
    Sphere(player, 0.5f, false);
    GameObject* pickup = Make("pickup", Vector3(0.2f, 0, 0));
    Sphere(pickup, 0.5f, true);
    Log(pickup);
    eng->Destroy(pickup);
    eng->Destroy(player);
    Steps(3);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(PhysicsTest, ChildTriggerFollowsItsMovedParent) {
    GameObject* runner = Make("runner", Vector3(-5, 0, 0));
    GameObject* feet = eng->CreateGameObject("feet", runner->transform());
    feet->transform()->SetLocalPosition(Vector3(0, -1, 0));
    Body(feet, true);
    Sphere(feet, 0.3f, true);
    TriggerLog* log = Log(feet);
    GameObject* ground = Make("ground", Vector3(0, -1, 0));
    Box(ground, Vector3(1, 0.2f, 1), false);
    Steps(2);
    ASSERT_TRUE(log->hits.empty());
    runner->transform()->SetPosition(Vector3(0));
    Steps(2);
    EXPECT_EQ(log->hits.size(), 1u);
}

TEST_F(PhysicsTest, InstantiatedCopyJoinsTheWorldAndTheTemplateDoesNot) {
    GameObject templ("bullet");
    auto* rb = templ.AddComponent<Rigidbody>();
    rb->useGravity = false;
    templ.AddComponent<SphereCollider>()->SetIsTrigger(true);
    GameObject* target = Make("target", Vector3(0));
    Box(target, Vector3(1), false);
    TriggerLog* log = Log(target);
    Steps(1);
    EXPECT_EQ(world().ObjectCount(), 1u);
    GameObject* copy = eng->Instantiate(templ, Vector3(0.2f, 0, 0), math::Identity());
    EXPECT_TRUE(copy->GetComponent<SphereCollider>()->inWorld());
    EXPECT_FALSE(templ.GetComponent<SphereCollider>()->inWorld());
    Steps(2);
    EXPECT_EQ(world().ObjectCount(), 2u);
    EXPECT_EQ(log->hits.size(), 1u);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, SecondColliderRidesWithTheBodyAndNeverMeetsItsOwnObject) {
    GameObject* player = Make("player", Vector3(-5, 0, 0));
    Rigidbody* rb = Body(player, false);
    player->AddComponent<CapsuleCollider>();        // the body's own shape
    Collider* sensor = Sphere(player, 1.0f, true);  // rides along
    TriggerLog* log = Log(player);
    GameObject* wall = Make("wall", Vector3(0));
    Box(wall, Vector3(0.2f, 4, 4), false);
    Steps(3);
    EXPECT_TRUE(log->hits.empty());  // the sensor overlaps the capsule all along
    rb->velocity = Vector3(10, 0, 0);
    Steps(30);  // the sensor meets the wall at step 21, the capsule a little later
    // The sensor reached the wall with the body: one contact of the sensor with the wall.
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0], "wall");
    EXPECT_TRUE(sensor->inWorld());
}

}  // namespace

namespace {

// Moves its object along +x every frame, as a path follower moves a kinematic character.
class Runner : public Component {
    PL_COMPONENT(Runner, Component, "Test.Physics.Runner")
public:
    float speed = 10.0f;

protected:
    void OnUpdate() override { transform()->Translate(Vector3(speed * Time::deltaTime(), 0, 0)); }
};
PL_REGISTER_COMPONENT(Runner);

TEST_F(PhysicsTest, RunnerMovedEveryFrameCollectsEachPickUpOnce) {
    GameObject* player = Make("player", Vector3(-2, 0, 0), 8);
    Rigidbody* rb = Body(player, true);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.4f);
    player->AddComponent<Runner>();
    TriggerLog* log = Log(player);
    int pickedUp = 0;
    for (int i = 0; i < 10; ++i) {
        GameObject* paint = Make("paint", Vector3(1.5f * static_cast<float>(i), 0.5f, 0), 12);
        Sphere(paint, 0.5f, true);
        Body(paint, false)->drag = 1.5f;  // collectibles carry a body without gravity
        Log(paint)->total = &pickedUp;
    }
    for (int i = 0; i < 180; ++i)  // 3 s at 60 frames per second: 30 units
        eng->Step();
    EXPECT_EQ(log->hits.size(), 10u);
    EXPECT_EQ(pickedUp, 10);
    // Triggers push nothing: the pick-ups stayed where they were.
    EXPECT_TRUE(eng->Find("paint")->transform()->position() == Vector3(0, 0.5f, 0));
}

}  // namespace

// A kinematic body code leaves alone sleeps; moved again (placed or through MovePosition, after
// any rest) it must meet what it now touches at the next step, and leave what it left.
TEST_F(PhysicsTest, RestingKinematicBodyMovedByCodeMeetsTriggersAtOnce) {
    struct Case {
        const char* name;
        int restSteps;
        bool movePosition;
    };
    const Case cases[] = {{"placed after one step", 1, false},
                          {"placed after a long rest", 120, false},
                          {"MovePosition after a long rest", 120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng->ClearScene();
        GameObject* zone = Make("zone", Vector3(0, 0, 0));
        Box(zone, Vector3(1), true);
        GameObject* minion = Make("minion", Vector3(10, 0, 0));
        Sphere(minion, 0.3f, true);
        Rigidbody* rb = Body(minion, true);
        TriggerLog* log = Log(minion);
        Steps(c.restSteps);
        ASSERT_TRUE(log->hits.empty());
        if (c.movePosition)
            rb->MovePosition(Vector3(0.2f, 0, 0));
        else
            minion->transform()->SetPosition(Vector3(0.2f, 0, 0));
        Steps(1);
        EXPECT_EQ(log->hits, std::vector<std::string>{"zone"});
        minion->transform()->SetPosition(Vector3(10, 0, 0));  // out, resting again
        Steps(c.restSteps);
        minion->transform()->SetPosition(Vector3(-0.2f, 0, 0));  // in again: a new enter
        Steps(1);
        EXPECT_EQ(log->hits, (std::vector<std::string>{"zone", "zone"}));
    }
}
