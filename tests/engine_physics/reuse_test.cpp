// An object that leaves the world and comes back (a pooled walker, pickup or shot) is out of
// play meanwhile: no pairs, no query hits, not counted, and back in play as it is when it returns.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

class ObjectReuse : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = Make("zone", Vector3(0), 3);
        Box(zone, Vector3(2), true);
        zoneLog = Log(zone);
        walker = Make("walker", Vector3(0.2f, 0, 0), 4);
        Body(walker, true);
        Sphere(walker, 0.5f, true);
        Steps(2);
        ASSERT_EQ(zoneLog->hits.size(), 1u);
    }
    int Hits(Vector3 at) {
        std::array<Collider*, 4> out{};
        return world().OverlapSphere(at, 0.1f, out, 1u << 4);
    }
    GameObject* zone = nullptr;
    GameObject* walker = nullptr;
    TriggerLog* zoneLog = nullptr;
};

TEST_F(ObjectReuse, OutOfPlayWhileInactiveAndInPlayAgainWhereItReturns) {
    const std::size_t before = world().ObjectCount();
    walker->SetActive(false);
    Steps(3);
    EXPECT_EQ(world().ObjectCount(), before - 1);
    EXPECT_EQ(Hits(Vector3(0.2f, 0, 0)), 0);
    EXPECT_EQ(zoneLog->hits.size(), 1u);

    // Back, elsewhere first: seen there by queries, nothing entered.
    walker->transform()->SetPosition(Vector3(10, 0, 0));
    walker->SetActive(true);
    Steps(2);
    EXPECT_EQ(world().ObjectCount(), before);
    EXPECT_EQ(Hits(Vector3(10, 0, 0)), 1);
    EXPECT_EQ(zoneLog->hits.size(), 1u);

    // Into the zone again: a new entry.
    walker->transform()->SetPosition(Vector3(0.3f, 0, 0));
    Steps(2);
    ASSERT_EQ(zoneLog->hits.size(), 2u);
    EXPECT_EQ(zoneLog->hits[1], "walker");
}

TEST_F(ObjectReuse, ComesBackAsWhatItIsNow) {
    // Returns as a dynamic solid on another layer: pushed out of a wall it is placed against.
    walker->SetActive(false);
    Steps(1);
    walker->GetComponent<Rigidbody>()->SetIsKinematic(false);
    walker->GetComponent<SphereCollider>()->SetIsTrigger(false);
    walker->SetLayer(5);
    GameObject* wall = Make("wall", Vector3(20.9f, 0, 0), 6);
    Box(wall, Vector3(1), false);
    walker->transform()->SetPosition(Vector3(20, 0, 0));
    walker->SetActive(true);
    walker->GetComponent<Rigidbody>()->velocity = Vector3(5, 0, 0);
    Steps(20);
    EXPECT_LT(walker->transform()->position().x, 20.0f);
    EXPECT_EQ(zoneLog->hits.size(), 1u);
}

// More than the world keeps waiting at once (a level's content unloaded): the rest really
// leave, and every one of them still comes back as it should.
TEST_F(ObjectReuse, ManyOutOfPlayAtOnce) {
    constexpr int kCount = 600;
    std::vector<GameObject*> many;
    for (int i = 0; i < kCount; ++i) {
        GameObject* g = Make("many", Vector3(30.0f + static_cast<float>(i), 0, 0), 4);
        Body(g, true);
        Sphere(g, 0.4f, true);
        many.push_back(g);
    }
    Steps(2);
    const std::size_t before = world().ObjectCount();
    for (GameObject* g : many)
        g->SetActive(false);
    Steps(2);
    EXPECT_EQ(world().ObjectCount(), before - kCount);
    EXPECT_EQ(Hits(Vector3(30, 0, 0)), 0);
    for (GameObject* g : many) {
        g->transform()->SetPosition(Vector3(0.1f, 0, 0));
        g->SetActive(true);
    }
    Steps(2);
    EXPECT_EQ(world().ObjectCount(), before);
    EXPECT_EQ(zoneLog->hits.size(), 1u + kCount);
}

TEST_F(ObjectReuse, ObjectsDestroyedWhileOutOfPlayLeaveNothingBehind) {
    walker->SetActive(false);
    Steps(1);
    eng->Destroy(walker);
    Steps(1);
    EXPECT_EQ(world().ObjectCount(), 1u);
    // Their pooled parts serve the next object.
    GameObject* next = Make("next", Vector3(0.1f, 0, 0), 4);
    Body(next, true);
    Sphere(next, 0.5f, true);
    Steps(2);
    EXPECT_EQ(world().ObjectCount(), 2u);
    ASSERT_EQ(zoneLog->hits.size(), 2u);
    EXPECT_EQ(zoneLog->hits[1], "next");
}

}  // namespace
