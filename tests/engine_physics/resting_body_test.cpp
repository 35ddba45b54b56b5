// Weightless bodies at rest (pickups laid on a path) sleep and keep the pose code gave them, yet
// still meet what moves into them, wake when set moving, and are never pulled back to an old
// pose once physics has moved them.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

class RestingBodies : public PhysicsTest {
protected:
    // A weightless dynamic trigger sphere with an offset centre, laid where it belongs after it
    // joined the world and turned, like a pickup on a path.
    GameObject* Pickup(const char* name, Vector3 pos) {
        GameObject* g = Make(name, Vector3(0.0f, -50.0f, 0.0f));
        SphereCollider* s = Sphere(g, 0.6f, true);
        s->SetCenter(Vector3(0.0f, 0.45f, 0.0f));
        Body(g, false);
        Steps(1);
        g->transform()->SetPositionAndRotation(pos, math::Euler(Vector3(0.0f, 37.0f, 0.0f)));
        return g;
    }
};

TEST_F(RestingBodies, KeepThePoseCodeGaveThemExactly) {
    GameObject* pickup = Pickup("pickup", Vector3(3.1f, 0.0f, 7.3f));
    const Vector3 pos = pickup->transform()->position();
    const Quaternion rot = pickup->transform()->rotation();
    Steps(2);
    const std::uint32_t version = pickup->transform()->poseVersion();
    Steps(200);
    EXPECT_EQ(pickup->transform()->position(), pos);
    EXPECT_EQ(pickup->transform()->rotation(), rot);
    EXPECT_EQ(pickup->transform()->poseVersion(), version) << "no write-back of a pose at rest";
}

struct MoverCase {
    const char* name;
    bool kinematic;
};
void PrintTo(const MoverCase& c, std::ostream* os) {
    *os << c.name;
}

class SleepingPickupMeets : public RestingBodies, public testing::WithParamInterface<MoverCase> {};

// The mover is moved by code each step, the way the player's follower moves it.
TEST_P(SleepingPickupMeets, ABodyMovedIntoItOncePerContact) {
    GameObject* pickup = Pickup("pickup", Vector3(0.0f));
    TriggerLog* log = Log(pickup);
    GameObject* mover = Make("mover", Vector3(-6.0f, 0.0f, 0.0f));
    Sphere(mover, 0.4f, false);
    Body(mover, GetParam().kinematic);
    Steps(150);  // long enough for the pickup to sleep
    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 0; i <= 60; ++i) {
            mover->transform()->SetPosition(Vector3(-6.0f + 0.2f * static_cast<float>(i), 0, 0));
            Steps(1);
        }
        EXPECT_EQ(log->hits.size(), static_cast<std::size_t>(pass)) << "pass " << pass;
        mover->transform()->SetPosition(Vector3(-6.0f, 0.0f, 0.0f));
        Steps(30);
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, SleepingPickupMeets,
                         testing::Values(MoverCase{"dynamic", false}, MoverCase{"kinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestingBodies, WakeWhenSetMovingAndStayWherePhysicsLeftThem) {
    GameObject* g = Pickup("pickup", Vector3(0.0f));
    auto* rb = g->GetComponent<Rigidbody>();
    Steps(150);
    rb->velocity = Vector3(2.0f, 0.0f, 0.0f);
    Steps(25);  // 0.5 s at 2 units/s
    const float moved = g->transform()->position().x;
    EXPECT_NEAR(moved, 1.0f, 0.05f);
    rb->velocity = Vector3(0.0f);
    Steps(50);
    EXPECT_NEAR(g->transform()->position().x, moved, 1e-4f) << "not pulled back to the old pose";
    // The body itself stayed there too: moving again starts from where it stopped.
    rb->velocity = Vector3(2.0f, 0.0f, 0.0f);
    Steps(25);
    EXPECT_NEAR(g->transform()->position().x, moved + 1.0f, 0.05f);
}

// Moved by code every step at zero velocity (a runner on a path): after each step the pose is
// exactly the one code set, with no write-back from the step.
TEST_F(RestingBodies, ABodyMovedByCodeEachStepKeepsEachPoseExactly) {
    GameObject* g = Pickup("runner", Vector3(0.0f));
    for (int i = 1; i <= 40; ++i) {
        const Vector3 at(0.37f * static_cast<float>(i), 0.0f, 0.11f * static_cast<float>(i));
        g->transform()->SetPosition(at);
        const Vector3 set = g->transform()->position();
        const std::uint32_t version = g->transform()->poseVersion();
        Steps(1);
        ASSERT_EQ(g->transform()->position(), set) << "step " << i;
        ASSERT_EQ(g->transform()->poseVersion(), version) << "step " << i;
    }
}

// Neither object moves, the shape grows into the other: the still pair must be tested again.
TEST_F(RestingBodies, AShapeThatGrowsIntoAStillTriggerMeetsIt) {
    // Diagonal to the sphere's centre: the boxes around the shapes overlap, the shapes do not.
    GameObject* zone = Make("zone", Vector3(1.1f, 0.45f + 1.1f, 0.0f));
    Box(zone, Vector3(1.0f), true);
    GameObject* g = Pickup("pickup", Vector3(0.0f));
    g->transform()->SetRotation(Quaternion(1, 0, 0, 0));
    Steps(1);
    TriggerLog* log = Log(g);
    g->GetComponent<SphereCollider>()->SetRadius(0.7f);
    Steps(150);
    ASSERT_TRUE(log->hits.empty());
    g->GetComponent<SphereCollider>()->SetRadius(1.0f);
    Steps(5);
    EXPECT_EQ(log->hits.size(), 1u);
}

}  // namespace
