// OverlapSphere: layer masks, the caller's buffer, and transforms as code left them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

// Builds small scenes from named boxes, spheres and capsules, then checks which colliders a sphere
// query writes into a fixed buffer and how many it reports. The table-driven cases share one scene
// and compare sorted object names, while the later tests build their own and mostly compare
// counts. Those later tests also pin down timing: moves, scale, layer and enabling must show in
// the very next query, whereas changed shape fields wait for a step or an explicit sync.
constexpr int kPaint = 12;
constexpr int kProduction = 13;
constexpr int kUpgrade = 14;

// The layer must be 0 to 31, since a larger shift is undefined; the unsigned 1 keeps layer 31
// valid too. Bits combine with |, so layers 13 and 14 give 0x2000 | 0x4000 = 0x6000.
std::uint32_t Bit(int layer) {
    return 1u << layer;
}

// The name becomes the suffix of the generated test, so it must be unique and hold only letters,
// digits and underscores.
struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    std::uint32_t mask;
    std::vector<std::string> expected;  // sorted
};

class Overlaps : public PhysicsTest, public testing::WithParamInterface<OverlapCase> {
protected:
    void SetUp() override {
        // Buildings are static triggers, paint has a rigid body, the ground is solid.
        Box(Make("production", Vector3(0, 0, 0), kProduction), Vector3(1), true);
        // Its near face is at x = 9.5, out of reach of each query centred near the origin, the
        // widest of which has radius 5.
        Box(Make("upgrade", Vector3(10, 0, 0), kUpgrade), Vector3(1), true);
        GameObject* paint = Make("paint", Vector3(0, 0, 3), kPaint);
        Sphere(paint, 0.5f, true);
        Body(paint, false);
        // The top face lies at -1 + 0.1 = -0.9, so a query of radius 0.5 at y = 0 misses the
        // ground and one of radius 2 meets it.
        Box(Make("ground", Vector3(0, -1, 0)), Vector3(40, 0.2f, 40), false);
        Steps(1);
    }
};

TEST_P(Overlaps, FindsCollidersOnTheMaskedLayers) {
    const OverlapCase& oc = GetParam();
    // Eight slots for a scene of four colliders, so a full buffer can't hide an unexpected hit.
    std::array<Collider*, 8> buffer{};
    int n = Physics::OverlapSphere(oc.center, oc.radius, buffer, oc.mask);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
        names.push_back(buffer[static_cast<std::size_t>(i)]->gameObject()->name());
    // Hits are compared without regard to the order the query found them in, which is why each
    // expected list must be sorted as well.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, oc.expected);
}

// Distances count to the surface, not the centre. The production box ends at x = 0.5: a query at
// 0.9 with radius 0.5 reaches back to 0.4 and hits, one at 1.6 reaches only 1.1 and misses. Paint
// starts at z = 2.5, within the 3.2 reached from 1.2 with radius 2; production is in reach there
// too, but the mask drops it.
INSTANTIATE_TEST_SUITE_P(
    Physics, Overlaps,
    testing::Values(
        OverlapCase{"StandingOnProduction",
                    Vector3(0.2f, 0, 0),
                    0.5f,
                    Bit(kProduction) | Bit(kUpgrade),
                    {"production"}},
        OverlapCase{"WithinHalfAUnitOfTheEdge",
                    Vector3(0.9f, 0, 0),
                    0.5f,
                    Bit(kProduction) | Bit(kUpgrade),
                    {"production"}},
        OverlapCase{"OneUnitAwayFindsNothing",
                    Vector3(1.6f, 0, 0),
                    0.5f,
                    Bit(kProduction) | Bit(kUpgrade),
                    {}},
        OverlapCase{"OtherLayerIsFilteredOut", Vector3(0, 0, 0), 0.5f, Bit(kUpgrade), {}},
        OverlapCase{"UpgradeUnit",
                    Vector3(10, 0, 0.4f),
                    0.5f,
                    Bit(kProduction) | Bit(kUpgrade),
                    {"upgrade"}},
        OverlapCase{"PaintWithinTwo", Vector3(0, 0, 1.2f), 2.0f, Bit(kPaint), {"paint"}},
        OverlapCase{"EverythingNearby",
                    Vector3(0, 0, 1.5f),
                    2.0f,
                    Physics::kAllLayers,
                    {"ground", "paint", "production"}},
        OverlapCase{"EmptyMask", Vector3(0, 0, 0), 5.0f, 0u, {}}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// The boxes stand at x = 0 to 0.3 and all overlap the query. The result is the number written, not
// the number found, so one slot gives 1, and a null buffer of size 0 gives 0.
TEST_F(PhysicsTest, OverlapFillsAtMostTheBufferAndEachColliderOnce) {
    for (int i = 0; i < 4; ++i)
        Box(Make("b", Vector3(0.1f * static_cast<float>(i), 0, 0)), Vector3(1), false);
    Collider* one[1] = {nullptr};
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, one, 1), 1);
    EXPECT_NE(one[0], nullptr);
    std::array<Collider*, 8> many{};
    ASSERT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, many), 4);
    // All four share a name, so pointers tell them apart. Sorting puts equal pointers side by
    // side, as std::unique needs, and stops at 4 to leave out the empty slots.
    std::sort(many.begin(), many.begin() + 4);
    EXPECT_EQ(std::unique(many.begin(), many.begin() + 4), many.begin() + 4);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, nullptr, 0), 0);
}

TEST_F(PhysicsTest, OverlapSeesCodeMovesScaleLayerAndEnablingAtOnce) {
    GameObject* g = Make("unit", Vector3(50, 0, 0), kProduction);
    Sphere(g, 0.5f, true);
    Steps(1);
    std::array<Collider*, 2> buffer{};
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
    g->transform()->SetPosition(Vector3(0.8f, 0, 0));  // no step in between
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer, Bit(kProduction)), 1);
    g->SetLayer(kUpgrade);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer, Bit(kProduction)), 0);
    g->transform()->SetPosition(Vector3(2.5f, 0, 0));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
    // The near edge is now at 2.5 - 2 = 0.5, exactly the query's radius, so this expects touching
    // to count as a hit.
    g->transform()->SetLocalScale(Vector3(4));  // radius 2 now
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 1);
    g->transform()->SetLocalScale(Vector3(0));  // shrunk away
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
    auto* sphere = g->GetComponent<SphereCollider>();
    g->transform()->SetLocalScale(Vector3(1));
    // Radius 3 around x = 2.5 covers the origin, yet the next query must still miss: it uses the
    // old radius 0.5, whose near edge is at 2.0.
    sphere->SetRadius(3.0f);  // a shape field counts from the next sync
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 1);
    sphere->SetEnabled(false);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
}

// A query places only what moved: a move reaches a collider through its parents, every time
// (one taken move must not hide the next), and a body's own step does not count as one.
TEST_F(PhysicsTest, OverlapSeesEveryMoveThroughParentsAndStepsBetween) {
    GameObject* parent = Make("carrier", Vector3(50, 0, 0));
    GameObject* child = Make("unit", Vector3(50, 0, 0), kProduction);
    // Both stand at the same spot, so the child follows the parent to exactly the position set
    // below.
    child->transform()->SetParent(parent->transform());
    Sphere(child, 0.5f, true);
    GameObject* ball = Make("ball", Vector3(-50, 0, 0));
    Sphere(ball, 0.5f, true);
    Rigidbody* rb = Body(ball, false);
    Steps(1);
    std::array<Collider*, 2> buffer{};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        parent->transform()->SetPosition(Vector3(0.8f, 0, 0));
        EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 1);
        parent->transform()->SetPosition(Vector3(50, 0, 0));
        EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.5f, buffer), 0);
        // Rounds 0 and 1 run with no step between them, and round 2 follows two steps, so both
        // sequences are covered.
        if (round == 1)
            Steps(2);
    }
    // A body the step moves is where the step left it, for the query as for its transform.
    rb->velocity = Vector3(0, 0, 50);  // 1 a step
    Steps(3);
    // The ball has moved along z by more than 2, so its near edge is over 1.5 from the start and
    // the last query there, with radius 0.1, must find nothing.
    const Vector3 at = ball->transform()->position();
    EXPECT_GT(at.z, 2.0f);
    EXPECT_EQ(Physics::OverlapSphere(at, 0.1f, buffer), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(-50, 0, 0), 0.1f, buffer), 0);
}

// The height includes the round caps. From 2.3 a query of radius 0.5 reaches in to 1.8 and hits
// the tip at 2, while from 2.7 it stops at 2.2. Across the axis the capsule is only 0.5 wide, so
// the same 2.3 misses.
TEST_F(PhysicsTest, CapsuleDirectionAndHeight) {
    GameObject* g = Make("capsule", Vector3(0));
    auto* c = g->AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    c->SetHeight(4.0f);  // tips at y = +-2
    std::array<Collider*, 2> buffer{};
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 2.3f, 0), 0.5f, buffer), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 2.7f, 0), 0.5f, buffer), 0);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(2.3f, 0, 0), 0.5f, buffer), 0);
    // Direction 0 lays the capsule along x, which swaps the two results; like the radius, it is
    // followed by a sync before the query.
    c->SetDirection(0);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere(Vector3(2.3f, 0, 0), 0.5f, buffer), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 2.3f, 0), 0.5f, buffer), 0);
}

}  // namespace
