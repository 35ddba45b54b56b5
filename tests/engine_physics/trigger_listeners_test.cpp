// Trigger pairs are made only where a component on one side acts on the other side's layer
// (Component::TriggerLayers); a layer change or a new listener on an object already in contact
// makes the pair then.
#include <gtest/gtest.h>

#include "tests/engine_physics/physics_fixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::TriggerLog;

namespace {

constexpr int kWanted = 3;
constexpr int kOther = 4;

// Promises to act only on objects of layer kWanted, and for the test notes every call anyway.
class Picky : public Component {
    PL_COMPONENT(Picky, Component, "Test.Physics.Picky")
public:
    std::vector<std::string> hits;
    void OnTriggerEnter(Collider* other) override { hits.push_back(other->gameObject()->name()); }
    std::uint32_t TriggerLayers() const override { return 1u << kWanted; }
};
PL_REGISTER_COMPONENT(Picky);

// Overrides nothing of the physics.
class Quiet : public Component {
    PL_COMPONENT(Quiet, Component, "Test.Physics.Quiet")
};
PL_REGISTER_COMPONENT(Quiet);

TEST(TriggerListenerTypes, OnlyTypesThatOverrideTriggerEnterAreListeners) {
    EXPECT_TRUE(Picky::StaticType().hasTriggerEnter);
    EXPECT_TRUE(TriggerLog::StaticType().hasTriggerEnter);
    EXPECT_FALSE(Quiet::StaticType().hasTriggerEnter);
    EXPECT_FALSE(Component::StaticType().hasTriggerEnter);
}

struct ListenerCase {
    const char* name;
    int targetLayer;
    bool targetTrigger;
    bool targetLogs;  // a TriggerLog (all layers) on the target
    std::size_t pickyHears;
};

class TriggerListeners : public PhysicsTest, public testing::WithParamInterface<ListenerCase> {};

TEST_P(TriggerListeners, PairIsMadeWhenEitherSideActsOnTheOthersLayer) {
    const ListenerCase& lc = GetParam();
    GameObject* mover = Make("mover", Vector3(-5, 0, 0), 0);
    Body(mover, true);
    Sphere(mover, 0.5f, true);
    auto* picky = mover->AddComponent<Picky>();
    mover->AddComponent<Quiet>();
    GameObject* target = Make("target", Vector3(0), lc.targetLayer);
    Box(target, Vector3(1), lc.targetTrigger);
    TriggerLog* log = lc.targetLogs ? Log(target) : nullptr;
    Steps(2);
    mover->transform()->SetPosition(Vector3(0.2f, 0, 0));
    Steps(5);
    EXPECT_EQ(picky->hits.size(), lc.pickyHears);
    if (log) {
        ASSERT_EQ(log->hits.size(), 1u);
        EXPECT_EQ(log->hits[0], "mover");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerListeners,
    testing::Values(ListenerCase{"WantedLayer", kWanted, true, false, 1},
                    ListenerCase{"WantedLayerSolidTarget", kWanted, false, false, 1},
                    ListenerCase{"OtherLayerNobodyListens", kOther, true, false, 0},
                    ListenerCase{"OtherLayerSolidNobodyListens", kOther, false, false, 0},
                    // The target acts on every layer: the pair is made and both sides hear.
                    ListenerCase{"OtherLayerTargetListens", kOther, true, true, 1}),
    [](const testing::TestParamInfo<ListenerCase>& info) { return std::string(info.param.name); });

class TriggerListenerChanges : public PhysicsTest {
protected:
    // The mover sits inside the target from the start, which nobody on either side hears.
    void SetUp() override {
        PhysicsTest::SetUp();
        GameObject* mover = Make("mover", Vector3(0.2f, 0, 0), 0);
        Body(mover, true);
        Sphere(mover, 0.5f, true);
        picky = mover->AddComponent<Picky>();
        target = Make("target", Vector3(0), kOther);
        Box(target, Vector3(1), true);
        Steps(3);
        ASSERT_TRUE(picky->hits.empty());
    }
    Picky* picky = nullptr;
    GameObject* target = nullptr;
};

TEST_F(TriggerListenerChanges, LayerChangedDuringContactMakesThePair) {
    target->SetLayer(kWanted);
    Steps(2);
    ASSERT_EQ(picky->hits.size(), 1u);
    EXPECT_EQ(picky->hits[0], "target");
    Steps(5);
    EXPECT_EQ(picky->hits.size(), 1u);
}

TEST_F(TriggerListenerChanges, ListenerAddedDuringContactMakesThePair) {
    TriggerLog* log = Log(target);
    Steps(2);
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0], "mover");
    EXPECT_EQ(picky->hits.size(), 1u);
}

TEST_F(TriggerListenerChanges, ComponentThatHearsNothingMakesNoPair) {
    target->AddComponent<Quiet>();
    Steps(3);
    EXPECT_TRUE(picky->hits.empty());
}

}  // namespace
