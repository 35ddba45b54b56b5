// Objects that can never act on each other (nobody on either side listens for the other's layer,
// and no dynamic solid body is involved) never make a broadphase pair; the masks follow the
// listeners the world has seen and an object's layer changes.
#include <gtest/gtest.h>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;

namespace {

constexpr int kPlayerLayer = 8;
constexpr int kTowerLayer = 9;
constexpr int kMinionLayer = 11;
constexpr int kPickupLayer = 12;

// Acts only on towers, as a walker heading for one does.
class TowerSeeker : public Component {
    PL_COMPONENT(TowerSeeker, Component, "Test.Physics.TowerSeeker")
public:
    int towers = 0;
    void OnTriggerEnter(Collider* other) override {
        if (other->gameObject()->layer() == kTowerLayer)
            ++towers;
    }
    std::uint32_t TriggerLayers() const override { return 1u << kTowerLayer; }
};
PL_REGISTER_COMPONENT(TowerSeeker);

// Acts only on pickups.
class Collector : public Component {
    PL_COMPONENT(Collector, Component, "Test.Physics.Collector")
public:
    int pickups = 0;
    void OnTriggerEnter(Collider* other) override {
        if (other->gameObject()->layer() == kPickupLayer)
            ++pickups;
    }
    std::uint32_t TriggerLayers() const override { return 1u << kPickupLayer; }
};
PL_REGISTER_COMPONENT(Collector);

class BroadphaseLayers : public PhysicsTest {
protected:
    // A kinematic trigger capsule-like walker that listens for towers.
    GameObject* Minion(const char* name, Vector3 pos) {
        GameObject* g = Make(name, pos, kMinionLayer);
        Body(g, true);
        Sphere(g, 0.5f, true);
        g->AddComponent<TowerSeeker>();
        return g;
    }
    GameObject* Player(Vector3 pos) {
        GameObject* g = Make("player", pos, kPlayerLayer);
        Body(g, false);
        Sphere(g, 0.5f, false);
        g->AddComponent<Collector>();
        return g;
    }
    GameObject* Pickup(const char* name, Vector3 pos) {
        GameObject* g = Make(name, pos, kPickupLayer);
        Body(g, true);
        Sphere(g, 0.5f, true);
        return g;
    }
    static Collider* Col(GameObject* g) { return g->GetComponent<Collider>(); }
    static bool Meets(std::uint32_t mask, int layer) { return ((mask >> layer) & 1u) != 0; }
};

TEST_F(BroadphaseLayers, OverlappingMinionsMakeNoPairButMeetThePlayerAndTowers) {
    GameObject* a = Minion("a", Vector3(0));
    GameObject* b = Minion("b", Vector3(0.3f, 0, 0));
    GameObject* player = Player(Vector3(0.1f, 0, 0));
    GameObject* tower = Make("tower", Vector3(0, 0, 0.2f), kTowerLayer);
    Box(tower, Vector3(2), false);
    Steps(2);
    // Move the minions within each other so the broadphase looks at them again.
    a->transform()->SetPosition(Vector3(0.05f, 0, 0));
    b->transform()->SetPosition(Vector3(0.25f, 0, 0));
    Steps(2);

    EXPECT_FALSE(Meets(world().BroadphaseLayers(*Col(a)), kMinionLayer));
    EXPECT_FALSE(world().Paired(*Col(a), *Col(b)));
    EXPECT_TRUE(world().Paired(*Col(a), *Col(tower)));
    EXPECT_EQ(a->GetComponent<TowerSeeker>()->towers, 1);
    EXPECT_EQ(b->GetComponent<TowerSeeker>()->towers, 1);
    // A trigger pushes nothing and nobody on either side acts on the other.
    EXPECT_FALSE(world().Paired(*Col(a), *Col(player)));

    // Something on the player now acts on every layer: the minions meet it, still not each other.
    auto* log = player->AddComponent<physics_test::TriggerLog>();
    Steps(2);
    EXPECT_TRUE(Meets(world().BroadphaseLayers(*Col(a)), kPlayerLayer));
    EXPECT_TRUE(world().Paired(*Col(a), *Col(player)));
    // The solid tower is a contact for the player, not a trigger.
    EXPECT_EQ(log->hits, (std::vector<std::string>{"a", "b"}));
    a->transform()->SetPosition(Vector3(0.1f, 0, 0));
    Steps(2);
    EXPECT_FALSE(world().Paired(*Col(a), *Col(b)));
}

TEST_F(BroadphaseLayers, PickupsMeetOnlyThePlayer) {
    GameObject* p1 = Pickup("p1", Vector3(0));
    GameObject* p2 = Pickup("p2", Vector3(0.2f, 0, 0));
    GameObject* m = Minion("m", Vector3(0.1f, 0, 0));
    Steps(2);
    for (GameObject* g : {p1, p2, m})
        g->transform()->SetPosition(g->transform()->position() + Vector3(0.01f, 0, 0));
    Steps(2);
    EXPECT_FALSE(world().Paired(*Col(p1), *Col(p2)));
    EXPECT_FALSE(world().Paired(*Col(p1), *Col(m)));

    // The player arrives later: the pickups already there are given its layer.
    GameObject* player = Player(Vector3(0.1f, 0, 0));
    Steps(2);
    EXPECT_TRUE(Meets(world().BroadphaseLayers(*Col(p1)), kPlayerLayer));
    EXPECT_TRUE(world().Paired(*Col(p1), *Col(player)));
    EXPECT_EQ(player->GetComponent<Collector>()->pickups, 2);
    EXPECT_FALSE(world().Paired(*Col(p1), *Col(p2)));
}

TEST_F(BroadphaseLayers, LayerChangeUpdatesTheMask) {
    GameObject* a = Minion("a", Vector3(0));
    GameObject* other = Make("other", Vector3(0.3f, 0, 0), kMinionLayer);
    Body(other, true);
    Sphere(other, 0.5f, true);
    Steps(2);
    EXPECT_FALSE(world().Paired(*Col(a), *Col(other)));
    EXPECT_FALSE(Meets(world().BroadphaseLayers(*Col(other)), kMinionLayer));

    // Now a tower: the minion acts on it, so the pair is made where both stand.
    other->SetLayer(kTowerLayer);
    Steps(2);
    EXPECT_TRUE(Meets(world().BroadphaseLayers(*Col(other)), kMinionLayer));
    EXPECT_TRUE(world().Paired(*Col(a), *Col(other)));
    EXPECT_EQ(a->GetComponent<TowerSeeker>()->towers, 1);

    // And back: the pair goes.
    other->SetLayer(kMinionLayer);
    Steps(2);
    EXPECT_FALSE(Meets(world().BroadphaseLayers(*Col(other)), kMinionLayer));
    EXPECT_FALSE(world().Paired(*Col(a), *Col(other)));
}

TEST_F(BroadphaseLayers, DynamicSolidMeetsSolidsOfEveryLayer) {
    GameObject* player = Player(Vector3(0));
    GameObject* wall = Make("wall", Vector3(0.9f, 0, 0), 3);
    Box(wall, Vector3(1), false);
    Rigidbody* rb = player->GetComponent<Rigidbody>();
    rb->velocity = Vector3(5, 0, 0);
    Steps(20);
    EXPECT_TRUE(world().Paired(*Col(player), *Col(wall)));
    // Pushed back, not through: the wall's near face is at 0.4, the player's radius 0.5.
    EXPECT_LT(player->transform()->position().x, 0.0f);
}

}  // namespace
