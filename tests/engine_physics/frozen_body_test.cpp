// Dynamic bodies frozen on every axis (enemies standing on their towers) cost Bullet nothing at
// rest, yet stay where code puts them, stop what runs into them and hear what meets their
// triggers, as an awake body would.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

struct FrozenCase {
    const char* name;
    bool gravity;
    bool trigger;  // a trigger collider rides along with the solid one
};
void PrintTo(const FrozenCase& c, std::ostream* os) {
    *os << c.name;
}

class FrozenBodies : public PhysicsTest, public testing::WithParamInterface<FrozenCase> {
protected:
    // A standing capsule like an enemy's, frozen on every axis, turned a little.
    GameObject* Frozen(const char* name, Vector3 pos) {
        GameObject* g = Make(name, pos);
        g->transform()->SetRotation(math::Euler(Vector3(0.0f, 23.0f, 0.0f)));
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.35f);
        capsule->SetHeight(1.7f);
        capsule->SetCenter(Vector3(0.0f, 0.85f, 0.0f));
        if (GetParam().trigger)
            Sphere(g, 1.5f, true);
        Rigidbody* rb = Body(g, false, GetParam().gravity);
        rb->mass = 40.0f;
        rb->constraints = RigidbodyConstraints::FreezeAll;
        return g;
    }
    // A small dynamic ball rolling along +x toward what stands 4 units ahead.
    GameObject* Ball(Vector3 at) {
        GameObject* ball = Make("ball", at);
        Sphere(ball, 0.3f, false);
        Body(ball, false)->velocity = Vector3(4.0f, 0.0f, 0.0f);
        return ball;
    }
};

TEST_P(FrozenBodies, AtRestCostNothingAndKeepTheirPose) {
    GameObject* g = Frozen("enemy", Vector3(2.0f, 0.5f, 3.0f));
    Steps(3);
    const Vector3 pos = g->transform()->position();
    const Quaternion rot = g->transform()->rotation();
    const std::uint32_t version = g->transform()->poseVersion();
    Steps(100);
    EXPECT_EQ(world().AwakeBodyCount(), 0u);
    EXPECT_EQ(g->transform()->position(), pos);
    EXPECT_EQ(g->transform()->rotation(), rot);
    EXPECT_EQ(g->transform()->poseVersion(), version);
}

TEST_P(FrozenBodies, GoWhereCodePutsThemAndRestThereAgain) {
    GameObject* g = Frozen("enemy", Vector3(0.0f));
    Steps(20);
    const Vector3 to(5.0f, 1.0f, -2.0f);
    g->transform()->SetPosition(to);
    Steps(1);
    EXPECT_EQ(g->transform()->position(), to);
    Steps(20);
    EXPECT_EQ(g->transform()->position(), to) << "not pulled back to the old pose";
    EXPECT_EQ(world().AwakeBodyCount(), 0u);
    // Velocity set by code moves nothing on frozen axes, before or after parking.
    g->GetComponent<Rigidbody>()->velocity = Vector3(3.0f, 0.0f, 0.0f);
    Steps(10);
    EXPECT_EQ(g->transform()->position(), to);
    EXPECT_EQ(world().AwakeBodyCount(), 0u);
    // Physics knows the new place: what runs into it there is stopped.
    GameObject* ball = Ball(to + Vector3(-4.0f, 0.85f, 0.0f));
    Steps(100);
    EXPECT_LT(ball->transform()->position().x, to.x - 0.3f) << "the ball went through";
}

TEST_P(FrozenBodies, StopWhatRunsIntoThem) {
    GameObject* g = Frozen("enemy", Vector3(0.0f));
    Steps(20);
    GameObject* ball = Ball(Vector3(-4.0f, 0.85f, 0.0f));
    Steps(100);
    EXPECT_LT(ball->transform()->position().x, -0.3f) << "the ball went through";
    EXPECT_EQ(g->transform()->position(), Vector3(0.0f));
}

// An enemy turning toward the player is placed by code every step.
TEST_P(FrozenBodies, TurnedEveryStepStayParkedAndStillStopWhatRunsIntoThem) {
    GameObject* g = Frozen("enemy", Vector3(0.0f));
    Steps(5);
    GameObject* ball = Ball(Vector3(-4.0f, 0.85f, 0.0f));
    for (int i = 0; i < 100; ++i) {
        const float yaw = 23.0f + 3.0f * static_cast<float>(i);
        g->transform()->SetRotation(math::Euler(Vector3(0.0f, yaw, 0.0f)));
        Steps(1);
        ASSERT_EQ(g->transform()->position(), Vector3(0.0f)) << "step " << i;
        // The ball alone is simulated.
        ASSERT_LE(world().AwakeBodyCount(), 1u) << "step " << i;
    }
    EXPECT_LT(ball->transform()->position().x, -0.3f) << "the ball went through";
    EXPECT_GT(ball->transform()->position().x, -4.0f);
}

TEST_P(FrozenBodies, HearWhatMovesIntoThemOncePerContact) {
    GameObject* g = Frozen("enemy", Vector3(0.0f));
    TriggerLog* log = Log(g);
    GameObject* mover = Make("mover", Vector3(-6.0f, 0.85f, 0.0f));
    Sphere(mover, 0.3f, true);
    Body(mover, true);
    Steps(100);
    ASSERT_EQ(world().AwakeBodyCount(), 0u);
    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 0; i <= 60; ++i) {
            mover->transform()->SetPosition(
                Vector3(-6.0f + 0.2f * static_cast<float>(i), 0.85f, 0));
            Steps(1);
        }
        // Each of the body's colliders meets the mover once.
        const std::size_t perPass = GetParam().trigger ? 2 : 1;
        EXPECT_EQ(log->hits.size(), perPass * static_cast<std::size_t>(pass)) << "pass " << pass;
        mover->transform()->SetPosition(Vector3(-6.0f, 0.85f, 0.0f));
        Steps(30);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrozenBodies,
                         testing::Values(FrozenCase{"weightless", false, false},
                                         FrozenCase{"with_gravity", true, false},
                                         FrozenCase{"with_trigger", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frozen on some axes only, a body is still simulated: it can be pushed along the free ones.
TEST_F(PhysicsTest, ABodyFrozenOnSomeAxesStaysAwake) {
    GameObject* g = Make("half", Vector3(0.0f));
    Sphere(g, 0.5f, false);
    Rigidbody* rb = Body(g, false);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(20);
    EXPECT_EQ(world().AwakeBodyCount(), 1u);
}

}  // namespace
