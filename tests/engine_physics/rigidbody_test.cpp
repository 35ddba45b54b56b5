// Rigid-body motion: gravity, drag, forces and impulses, constraints, and the push of code-moved
// transforms before a step and the pull of dynamic bodies after it.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Fifty steps of 0.02 s make exactly one second, so the expected velocity equals the gravity in
// number: -9.81 * 50 * 0.02 = -9.81. This holds only while a new body has no linear drag, since
// the test sets none.
struct GravityCase {
    const char* name;
    bool useGravity;
    Vector3 worldGravity;
    float expectedVelocityY;  // after 50 steps of 0.02 s
};

class Gravity : public PhysicsTest, public testing::WithParamInterface<GravityCase> {};

TEST_P(Gravity, FallsOnlyWhenUsedAndOnInTheWorld) {
    const GravityCase& gc = GetParam();
    Physics::SetGravity(gc.worldGravity);
    GameObject* g = Make("ball", Vector3(0, 10, 0));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false, gc.useGravity);
    Steps(50);
    EXPECT_NEAR(rb->velocity.y, gc.expectedVelocityY, 1e-3f);
    // Semi-implicit Euler: each step adds g*dt to the velocity, then moves by it.
    const float expectedDrop = gc.expectedVelocityY * kStep * 51.0f / 2.0f;
    // The factor 51/2 is the sum 1 + 2 + ... + 50 divided by 50, because step k moves by
    // k*g*dt*dt. With g = -9.81 the drop is -9.81 * 0.02 * 25.5 = -5.003, leaving the ball near y
    // = 4.997. Moving before adding gravity would give 49/2 and a drop of about -4.807, far
    // outside the tolerance.
    EXPECT_NEAR(g->transform()->position().y, 10.0f + expectedDrop, 1e-3f);
    EXPECT_FLOAT_EQ(g->transform()->position().x, 0.0f);
}

// The two middle cases switch gravity off in one place each, on the body or in the world, so
// either switch alone must be enough to keep the ball still.
INSTANTIATE_TEST_SUITE_P(
    Physics, Gravity,
    testing::Values(GravityCase{"On", true, Vector3(0, -9.81f, 0), -9.81f},
                    GravityCase{"OffOnTheBody", false, Vector3(0, -9.81f, 0), 0.0f},
                    GravityCase{"OffInTheWorld", true, Vector3(0), 0.0f},
                    GravityCase{"Stronger", true, Vector3(0, -20, 0), -20.0f}),
    [](const testing::TestParamInfo<GravityCase>& info) { return std::string(info.param.name); });

// The body first hangs at rest for ten steps, so the new setting has to reach a body that is
// already in the world and not moving.
TEST_F(PhysicsTest, GravitySwitchedOnLaterTakesEffect) {
    GameObject* g = Make("enemy", Vector3(0, 5, 0));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false, false);
    Steps(10);
    EXPECT_FLOAT_EQ(g->transform()->position().y, 5.0f);
    rb->useGravity = true;
    Steps(10);
    EXPECT_LT(g->transform()->position().y, 5.0f);
}

// The run lasts one second, so the expected factor is exp(-drag): for drag 1.5, 10 becomes about
// 2.23. The tolerance of 0.1 leaves room for damping applied step by step; a factor of 1 - 1.5 *
// 0.02 = 0.97 per step would give about 2.18.
TEST_F(PhysicsTest, DragDecaysVelocityExponentially) {
    for (float drag : {0.0f, 1.5f, 4.0f}) {
        GameObject* g = Make("b", Vector3(0, 0, 10.0f * drag));
        // There is no collider on this object, so the test also relies on a bare Rigidbody being
        // simulated.
        Rigidbody* rb = Body(g, false);
        rb->drag = drag;
        rb->angularDrag = drag;
        rb->velocity = Vector3(10, 0, 0);
        rb->angularVelocity = Vector3(0, 2, 0);
        Steps(50);
        EXPECT_NEAR(rb->velocity.x, 10.0f * std::exp(-drag), 0.01f * 10.0f) << "drag " << drag;
        EXPECT_NEAR(rb->angularVelocity.y, 2.0f * std::exp(-drag), 0.02f) << "drag " << drag;
        eng->Destroy(g);
        Steps(1);
    }
}

// The values follow from an input of 4 on a mass of 2. Impulse gives 4 / 2 = 2 and VelocityChange
// gives 4, both visible right after the call. Force gives 4 / 2 * 0.02 = 0.04 and Acceleration
// gives 4 * 0.02 = 0.08, and both show up only once a step has run.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vector3 atOnce;     // velocity right after the call
    Vector3 afterStep;  // velocity after one step
};

class Forces : public PhysicsTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ChangeVelocityByModeAndMass) {
    const ForceCase& fc = GetParam();
    GameObject* g = Make("b", Vector3(0));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false);
    rb->mass = 2.0f;
    Steps(1);
    rb->AddForce(Vector3(4, 0, 0), fc.mode);
    EXPECT_NEAR(rb->velocity.x, fc.atOnce.x, 1e-5f);
    Steps(1);
    EXPECT_NEAR(rb->velocity.x, fc.afterStep.x, 1e-5f);
    // The body already moves by the new velocity in the step that applies the force: in the Force
    // case 0.04 * 0.02 = 0.0008. Moving first and adding the force afterwards would leave x at 0.
    EXPECT_NEAR(g->transform()->position().x, fc.afterStep.x * kStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Forces,
    testing::Values(
        ForceCase{"Impulse", ForceMode::Impulse, Vector3(2, 0, 0), Vector3(2, 0, 0)},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, Vector3(4, 0, 0), Vector3(4, 0, 0)},
        ForceCase{"Force", ForceMode::Force, Vector3(0), Vector3(0.04f, 0, 0)},
        ForceCase{"Acceleration", ForceMode::Acceleration, Vector3(0), Vector3(0.08f, 0, 0)}),
    [](const testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, KinematicBodiesIgnoreForces) {
    GameObject* g = Make("k", Vector3(0));
    Rigidbody* rb = Body(g, true);
    rb->AddForce(Vector3(5, 0, 0), ForceMode::Impulse);
    // An impulse on a dynamic body changes its velocity at once; the steps also rule out one that
    // is stored and applied late.
    Steps(3);
    EXPECT_EQ(rb->velocity, Vector3(0));
    EXPECT_EQ(g->transform()->position(), Vector3(0));
}

// Pushes a homing impulse every physics step, as a bullet's flight does.
class Homing : public Component {
    PL_COMPONENT(Homing, Component, "Test.Physics.Homing")
public:
    int steps = 0;
    float speed = 10.0f;

protected:
    void OnFixedUpdate() override {
        ++steps;
        // With a fixed step of 0.02 s each impulse is 10 * 40 * 0.02 = 8, which is the gain per
        // step the test expects for a body of mass 1. The object must carry a Rigidbody, since the
        // lookup result is used directly.
        GetComponent<Rigidbody>()->AddForce(
            Vector3(0, 0, 1) * speed * 40.0f * Time::fixedDeltaTime(), ForceMode::Impulse);
    }
};
PL_REGISTER_COMPONENT(Homing);

TEST_F(PhysicsTest, ImpulsesAddUpOverSteps) {
    GameObject* g = Make("bullet", Vector3(0));
    Sphere(g, 0.2f, true);
    Rigidbody* rb = Body(g, false);
    auto* h = g->AddComponent<Homing>();
    for (int i = 0; i < 30; ++i)
        eng->Step();  // 1/60 s frames: fixed steps follow accumulated time
    // Thirty frames of 1/60 s last half a second, which is about 25 fixed steps. The bound stops
    // the test if hardly any ran, as the velocity check would hold trivially with zero steps.
    ASSERT_GT(h->steps, 20);
    // Scaling by the counted steps keeps the result independent of how frames and fixed steps line
    // up: 25 steps give 200. A trigger collider must not hinder the motion, and default drag must
    // be zero.
    EXPECT_NEAR(rb->velocity.z, 8.0f * static_cast<float>(h->steps), 1e-3f);
    EXPECT_EQ(rb->velocity.x, 0.0f);
}

struct ConstraintCase {
    const char* name;
    RigidbodyConstraints constraints;
    Vector3 expectedVelocity;
    bool rotates;
};

class Constraints : public PhysicsTest, public testing::WithParamInterface<ConstraintCase> {};

// A frozen axis must read zero in the velocity field itself, besides leaving the position
// unchanged on that axis.
TEST_P(Constraints, FreezeAxes) {
    const ConstraintCase& cc = GetParam();
    GameObject* g = Make("b", Vector3(0));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false);
    rb->constraints = cc.constraints;
    rb->velocity = Vector3(1, 2, 3);
    rb->angularVelocity = Vector3(0, 3, 0);
    Steps(10);
    EXPECT_NEAR(rb->velocity.x, cc.expectedVelocity.x, 1e-5f);
    EXPECT_NEAR(rb->velocity.y, cc.expectedVelocity.y, 1e-5f);
    EXPECT_NEAR(rb->velocity.z, cc.expectedVelocity.z, 1e-5f);
    const Vector3 p = g->transform()->position();
    // Ten steps last 0.2 s, so a free x axis at 1 unit/s ends at 0.2 and a frozen one stays at 0.
    EXPECT_NEAR(p.x, cc.expectedVelocity.x * 0.2f, 1e-4f);
    EXPECT_NEAR(p.y, cc.expectedVelocity.y * 0.2f, 1e-4f);
    EXPECT_NEAR(p.z, cc.expectedVelocity.z * 0.2f, 1e-4f);
    // The angle is in degrees. A free spin of 3 rad/s over 0.2 s is 0.6 rad, about 34 degrees, so
    // the bound of 10 leaves room for angular drag.
    const float angle = math::Angle(g->transform()->rotation(), math::Identity());
    if (cc.rotates)
        EXPECT_GT(angle, 10.0f);
    else
        EXPECT_LT(angle, 1e-3f);
}

using RC = RigidbodyConstraints;
// The spin is about y alone, so FreezeRotationY stops it as fully as FreezeRotation does. Position
// flags combine with a bitwise or.
INSTANTIATE_TEST_SUITE_P(
    Physics, Constraints,
    testing::Values(ConstraintCase{"None", RC::None, Vector3(1, 2, 3), true},
                    ConstraintCase{"FreezePositionY", RC::FreezePositionY, Vector3(1, 0, 3), true},
                    ConstraintCase{"FreezePositionXZ", RC::FreezePositionX | RC::FreezePositionZ,
                                   Vector3(0, 2, 0), true},
                    ConstraintCase{"FreezeRotation", RC::FreezeRotation, Vector3(1, 2, 3), false},
                    ConstraintCase{"FreezeRotationY", RC::FreezeRotationY, Vector3(1, 2, 3), false},
                    ConstraintCase{"FreezeAll", RC::FreezeAll, Vector3(0), false}),
    [](const testing::TestParamInfo<ConstraintCase>& info) {
        return std::string(info.param.name);
    });

// The jump must not be taken for motion: going from x = 0.1 to 10 within one step would otherwise
// read as roughly 495 units/s. The step starts from the new position and adds 1 * 0.02, giving
// 10.02.
TEST_F(PhysicsTest, CodeMovedDynamicBodyIsTeleportedAndKeepsItsVelocity) {
    GameObject* g = Make("b", Vector3(0));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false);
    rb->velocity = Vector3(1, 0, 0);
    Steps(5);
    g->transform()->SetPosition(Vector3(10, 5, 0));
    Steps(1);
    EXPECT_NEAR(g->transform()->position().x, 10.0f + kStep, 1e-5f);
    EXPECT_NEAR(g->transform()->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity.x, 1.0f, 1e-5f);
}

// The simulated centre lies at the box centre, two units above the object. Writing it back without
// removing that offset would lift the object to y = 2, and storing the world pose as a local one
// would add the parent's 100 again. Only z changes, by 5 * 0.2 = 1.
TEST_F(PhysicsTest, PulledPoseAccountsForTheColliderCentreAndParent) {
    GameObject* parent = Make("parent", Vector3(100, 0, 0));
    GameObject* g = eng->CreateGameObject("b", parent->transform());
    g->transform()->SetLocalPosition(Vector3(1, 0, 0));
    auto* box = Box(g, Vector3(1), false);
    box->SetCenter(Vector3(0, 2, 0));
    Rigidbody* rb = Body(g, false);
    rb->velocity = Vector3(0, 0, 5);
    Steps(10);
    EXPECT_NEAR(g->transform()->position().x, 101.0f, 1e-3f);
    EXPECT_NEAR(g->transform()->position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(g->transform()->position().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicMoverPushesADynamicBody) {
    GameObject* wall = Make("wall", Vector3(-1.5f, 0, 0));
    Box(wall, Vector3(1, 2, 2), false);
    Rigidbody* k = Body(wall, true);
    GameObject* ball = Make("ball", Vector3(0));
    Sphere(ball, 0.5f, false);
    Rigidbody* rb = Body(ball, false);
    rb->constraints = RC::FreezeRotation;
    for (int i = 1; i <= 40; ++i) {
        // Each step moves the wall 0.05, or 2.5 units/s. Its front face starts at -1 and the back
        // of the ball is at -0.5, so they touch after about ten steps. The face ends at x = 1,
        // while a ball that was passed through would still be near 0.
        k->MovePosition(Vector3(-1.5f + 0.05f * static_cast<float>(i), 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(wall->transform()->position().x, 0.5f, 1e-4f);
    // The ball was pushed ahead of the wall rather than passed through.
    EXPECT_GT(ball->transform()->position().x, 0.9f);
}

TEST_F(PhysicsTest, MovePositionOutsideAWorldSetsTheTransform) {
    GameObject* g = Make("b", Vector3(0));
    Rigidbody* rb = Body(g, true);
    // Deactivating takes the body out of the world. No step follows, so MovePosition has to write
    // the transform itself, immediately.
    g->SetActive(false);
    rb->MovePosition(Vector3(3, 0, 0));
    EXPECT_EQ(g->transform()->position(), Vector3(3, 0, 0));
}

TEST_F(PhysicsTest, SolidBodiesCollideAndRestOnStaticGround) {
    GameObject* ground = Make("ground", Vector3(0, -0.5f, 0));
    Box(ground, Vector3(20, 1, 20), false);
    GameObject* ball = Make("ball", Vector3(0, 3, 0));
    Sphere(ball, 0.5f, false);
    Body(ball, false, true);
    Steps(150);
    // The ground's top is at -0.5 + 0.5 = 0, so a ball of radius 0.5 rests with its centre at 0.5.
    // Three seconds cover both the fall and the settling. The ground has no Rigidbody, which makes
    // it static.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ForceAtTheCentreOfMassPushesWithoutSpinning) {
    GameObject* g = Make("enemy", Vector3(0, 3, 0));
    auto* box = Box(g, Vector3(1), false);
    box->SetCenter(Vector3(0, 0.5f, 0));
    Rigidbody* rb = Body(g, false);
    Steps(1);
    // The centre of mass follows the collider centre, 3 + 0.5, not the object's origin. Pushing at
    // the origin instead would act half a unit too low and spin the box.
    EXPECT_EQ(rb->worldCenterOfMass(), Vector3(0, 3.5f, 0));
    rb->AddForceAtPosition(Vector3(0, 0, 2), rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity.z, 2.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rb->angularVelocity), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ForceOffTheCentreSpinsTheBodyUnlessRotationIsFrozen) {
    for (bool frozen : {false, true}) {
        GameObject* g = Make("b", Vector3(0, 0, frozen ? 10.0f : 0.0f));
        Box(g, Vector3(1), false);
        Rigidbody* rb = Body(g, false);
        if (frozen)
            rb->constraints = RigidbodyConstraints::FreezeRotation;
        Steps(1);
        // A push along +z at the top turns the box about +x.
        rb->AddForceAtPosition(Vector3(0, 0, 1), rb->position() + Vector3(0, 0.5f, 0),
                               ForceMode::Impulse);
        Steps(1);
        // Where the push lands does not alter the linear velocity. The spin comes from the lever
        // arm: 0.5 up crossed with 1 along z is 0.5 about x, and a unit cube of mass 1 has inertia
        // 1/6, giving about 3 rad/s.
        EXPECT_NEAR(rb->velocity.z, 1.0f, 1e-5f);
        if (frozen)
            EXPECT_NEAR(glm::length(rb->angularVelocity), 0.0f, 1e-5f);
        else
            EXPECT_GT(rb->angularVelocity.x, 0.5f);
    }
}

TEST_F(PhysicsTest, TorqueModes) {
    GameObject* g = Make("b", Vector3(0));
    Sphere(g, 0.5f, false);  // inertia 0.4 * m * r^2 = 0.1 for mass 1
    Rigidbody* rb = Body(g, false);
    // Without angular drag the three gains add up exactly.
    rb->angularDrag = 0.0f;
    Steps(1);
    rb->AddTorque(Vector3(0, 1, 0), ForceMode::VelocityChange);
    EXPECT_FLOAT_EQ(rb->angularVelocity.y, 1.0f);
    rb->AddTorque(Vector3(0, 0.1f, 0), ForceMode::Impulse);
    Steps(1);
    // The torque impulse is divided by the inertia, 0.1 / 0.1 = 1, on top of the 1 from before.
    EXPECT_NEAR(rb->angularVelocity.y, 2.0f, 1e-3f);
    rb->AddTorque(Vector3(0, 50, 0), ForceMode::Acceleration);
    Steps(1);
    // Acceleration ignores inertia and is scaled by the step: 50 * 0.02 = 1.
    EXPECT_NEAR(rb->angularVelocity.y, 3.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ASecondRigidbodyOnAnObjectIsIgnoredWithAWarning) {
    GameObject* g = Make("twice", Vector3(0));
    Sphere(g, 0.5f, false);
    Rigidbody* first = Body(g, false);
    Rigidbody* second = Body(g, false);
    EXPECT_TRUE(first->inWorld());
    EXPECT_FALSE(second->inWorld());
    EXPECT_TRUE(log.Contains("a second Rigidbody on twice is ignored"));
    first->velocity = Vector3(1, 0, 0);
    Steps(5);
    EXPECT_NEAR(g->transform()->position().x, 0.1f, 1e-4f);
    // Removing the ignored component must not take the first one's body out of the world with it.
    eng->Destroy(second);
    Steps(1);
    EXPECT_TRUE(first->inWorld());
}

}  // namespace

namespace {

TEST_F(PhysicsTest, EnemyOnATowerIsBlownOffWhenItsSettingsChange) {
    GameObject* enemy = Make("enemy", Vector3(0, 10, 0));
    enemy->AddComponent<CapsuleCollider>();
    Rigidbody* rb = Body(enemy, false, false);
    rb->mass = 20.0f;  // 10 units per second up: back below the tower top after about 2 s
    rb->constraints = RigidbodyConstraints::FreezeAll;
    rb->AddForce(Vector3(5, 0, 0), ForceMode::Impulse);
    Steps(10);
    // The comparison is exact: a fully frozen body must not drift at all, even after an impulse.
    EXPECT_EQ(enemy->transform()->position(), Vector3(0, 10, 0));
    // The tower died: gravity on, constraints off, an impulse up and away.
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::None;
    // Clears any velocity left from the earlier impulse, so the launch depends on the new one
    // alone: 200 / 20 = 10 up and 100 / 20 = 5 along z.
    rb->velocity = Vector3(0);
    rb->AddForceAtPosition(Vector3(0, 200, 100), rb->position(), ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(enemy->transform()->position().y, 10.0f);
    EXPECT_GT(enemy->transform()->position().z, 0.0f);
    Steps(150);  // falls back down under gravity
    EXPECT_LT(enemy->transform()->position().y, 10.0f);
}

}  // namespace
