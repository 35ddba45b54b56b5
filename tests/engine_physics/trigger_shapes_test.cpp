// A trigger meets another shape exactly where the two shapes (as the physics library models
// them: boxes have slightly rounded edges) first overlap, stays met while it passes deep through,
// and meets it again once it has left.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

constexpr float kBoxMargin = 0.04f;  // the library's margin on boxes this size

void TriggerBox(GameObject* g) {
    auto* c = g->AddComponent<BoxCollider>();
    c->SetSize(Vector3(1.0f));
    c->SetIsTrigger(true);
}

struct ShapeCase {
    const char* name;
    std::function<void(GameObject*)> shape;
    float reach;  // how far the mover's shape reaches ahead of its centre along +x
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerShapes : public PhysicsTest, public testing::WithParamInterface<ShapeCase> {
protected:
    // Moves a kinematic trigger along +x in small steps; returns the centre x at each enter.
    std::vector<float> Sweep(GameObject* mover, TriggerLog* log, float from, float to) {
        std::vector<float> at;
        const float step = from < to ? 0.005f : -0.005f;
        for (float x = from; (step > 0) ? x <= to : x >= to; x += step) {
            const std::size_t before = log->hits.size();
            mover->transform()->SetPosition(Vector3(x, 0, 0));
            Steps(1);
            if (log->hits.size() > before)
                at.push_back(x);
        }
        return at;
    }
};

TEST_P(TriggerShapes, MeetWhereTheShapesFirstOverlap) {
    // A solid wall 1 thick, 6 high and deep, its face at x = -0.5.
    GameObject* wall = Make("wall", Vector3(0, 0, 0));
    Box(wall, Vector3(1, 6, 6), false);
    GameObject* mover = Make("mover", Vector3(-4, 0, 0));
    GetParam().shape(mover);
    Body(mover, true);
    TriggerLog* log = Log(mover);
    Steps(2);
    const std::vector<float> in = Sweep(mover, log, -4.0f, 0.0f);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_NEAR(in[0] + GetParam().reach, -0.5f, 0.006f);
    Steps(20);  // both still: the pair is not tested again, yet stays met
    EXPECT_TRUE(Sweep(mover, log, 0.0f, 0.45f).empty()) << "deep inside: still the same contact";
    EXPECT_TRUE(Sweep(mover, log, 0.45f, 4.0f).empty()) << "leaving through the far face";
    const std::vector<float> back = Sweep(mover, log, 4.0f, 0.0f);
    ASSERT_EQ(back.size(), 1u) << "a new contact from the far side";
    EXPECT_NEAR(back[0] - GetParam().reach, 0.5f, 0.006f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerShapes,
    testing::Values(ShapeCase{"Sphere",
                              [](GameObject* g) {
                                  auto* c = g->AddComponent<SphereCollider>();
                                  c->SetRadius(0.5f);
                                  c->SetIsTrigger(true);
                              },
                              0.5f},
                    ShapeCase{"UprightCapsule",
                              [](GameObject* g) {
                                  auto* c = g->AddComponent<CapsuleCollider>();
                                  c->SetRadius(0.4f);
                                  c->SetIsTrigger(true);
                              },
                              0.4f},
                    ShapeCase{"CapsuleAlongTheWay",
                              [](GameObject* g) {
                                  auto* c = g->AddComponent<CapsuleCollider>();
                                  c->SetRadius(0.3f);
                                  c->SetHeight(2.0f);
                                  c->SetDirection(0);
                                  c->SetIsTrigger(true);
                              },
                              1.0f},
                    ShapeCase{"Box", [](GameObject* g) { TriggerBox(g); }, 0.5f},
                    // Turned 45 degrees: the leading edge is rounded by the margin.
                    ShapeCase{"TurnedBox",
                              [](GameObject* g) {
                                  TriggerBox(g);
                                  g->transform()->SetRotation(math::Euler(0.0f, 45.0f, 0.0f));
                              },
                              (0.5f - kBoxMargin) * std::sqrt(2.0f) + kBoxMargin}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
