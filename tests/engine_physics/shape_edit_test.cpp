// Shape and body fields set by code on objects that never move: a step looks only at what moved
// or was marked changed, so each setter has to reach the world by itself.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine_physics/physics_fixture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::GameObject;
using engine::SphereCollider;
using engine::Vector3;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

class ShapeEdits : public PhysicsTest {};

struct ShapeEdit {
    std::string name;
    // Gives the still object at x = 2 a shape that does not reach the probe at the origin.
    std::function<void(GameObject*)> make;
    // Makes it reach the probe.
    std::function<void(GameObject*)> grow;
};

TEST_F(ShapeEdits, AShapeFieldSetByCodeCountsAtTheNextStep) {
    const ShapeEdit cases[] = {
        {"box size", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
         [](GameObject* g) { g->GetComponent<BoxCollider>()->SetSize(Vector3(3.2f)); }},
        {"box centre", [](GameObject* g) { g->AddComponent<BoxCollider>(); },
         [](GameObject* g) {
             g->GetComponent<BoxCollider>()->SetCenter(Vector3(-1.5f, 0.0f, 0.0f));
         }},
        {"sphere radius", [](GameObject* g) { g->AddComponent<SphereCollider>(); },
         [](GameObject* g) { g->GetComponent<SphereCollider>()->SetRadius(1.8f); }},
        {"capsule height",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             c->SetDirection(0);
         },
         [](GameObject* g) { g->GetComponent<CapsuleCollider>()->SetHeight(4.2f); }},
        {"capsule direction",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             c->SetHeight(4.2f);
         },
         [](GameObject* g) { g->GetComponent<CapsuleCollider>()->SetDirection(0); }},
    };
    for (const ShapeEdit& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* probe = Make("probe", Vector3(0.0f));
        Sphere(probe, 0.5f, true);
        Body(probe, true);
        TriggerLog* log = Log(probe);
        GameObject* still = Make("still", Vector3(2.0f, 0.0f, 0.0f));
        c.make(still);
        Steps(3);
        ASSERT_TRUE(log->hits.empty());
        c.grow(still);
        Steps(1);
        EXPECT_EQ(log->hits.size(), 1u);
        eng->Destroy(probe);
        eng->Destroy(still);
        Steps(1);
    }
}

// A floor made a trigger lets the body resting on it fall through; a falling body made
// kinematic stops where it is.
TEST_F(ShapeEdits, TriggerAndKinematicSetByCodeRebuildTheObject) {
    GameObject* floor = Make("floor", Vector3(0.0f, -0.5f, 0.0f));
    BoxCollider* floorBox = Box(floor, Vector3(10.0f, 1.0f, 10.0f), false);
    GameObject* ball = Make("ball", Vector3(0.0f, 0.5f, 0.0f));
    Sphere(ball, 0.5f, false);
    engine::Rigidbody* rb = Body(ball, false, true);
    Steps(50);
    ASSERT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    floorBox->SetIsTrigger(true);
    Steps(25);
    const float falling = ball->transform()->position().y;
    ASSERT_LT(falling, 0.0f);
    rb->SetIsKinematic(true);
    Steps(25);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, falling);
}

}  // namespace
