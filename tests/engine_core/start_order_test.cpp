// The start phase calls OnStart in creation order, whatever order components were enabled in;
// one enabled by an OnStart starts in the same phase when it comes later in that order, else at
// the next. Frame callbacks follow activity however often an object comes and goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The unnamed namespace keeps this log separate from the gCalls in lifecycle_test.cpp.
std::vector<std::string> gCalls;

class Starter : public Component {
    PL_COMPONENT(Starter, Component, "Test.StartOrder.Starter")
public:
    std::string tag = "s";
    // Not owned; the targets must still exist when this component's OnStart runs.
    std::vector<Component*> enableOnStart;
    GameObject* spawnUnder = nullptr;  // gets a new Starter "spawned" from OnStart

protected:
    void OnStart() override {
        // Logged before anything is enabled or spawned, so a component's own start precedes those
        // it causes.
        gCalls.push_back(tag + ".start");
        for (Component* c : enableOnStart)
            c->SetEnabled(true);
        if (spawnUnder) {
            // The new component has no spawnUnder of its own, so the chain ends with it. Its tag
            // is set in time because its OnStart does not run in this phase.
            auto* made = spawnUnder->AddComponent<Starter>();
            made->tag = "spawned";
        }
    }
    void OnUpdate() override { gCalls.push_back(tag + ".update"); }
};
PL_REGISTER_COMPONENT(Starter);

class StartOrderTest : public testing_support::EngineTest {
protected:
    void SetUp() override { gCalls.clear(); }
    // A component is added enabled and switched off right afterwards when enabled is false. No
    // frame passes in between, so OnStart has not run by then.
    Starter* Add(GameObject* go, const std::string& tag, bool enabled = true) {
        auto* s = go->AddComponent<Starter>();
        s->tag = tag;
        s->SetEnabled(enabled);
        return s;
    }
    // Leaves out the updates but keeps the order, for tests that care about the start phase alone.
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        for (const std::string& c : gCalls)
            if (c.ends_with(".start"))
                out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(StartOrderTest, StartsFollowCreationOrderNotEnableOrder) {
    GameObject* go = eng->CreateGameObject("go");
    Starter* a = Add(go, "a", false);
    // Takes a past a start phase while it is disabled, so that it is older than b yet still
    // waiting to start.
    Frames(1);
    ASSERT_TRUE(Starts().empty());
    Add(go, "b");
    // The enable order is now b, a, c against a creation order of a, b, c, so the expected result
    // can come only from creation order.
    a->SetEnabled(true);
    Add(go, "c");
    Frames(1);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"a.start", "b.start", "c.start"}));
}

TEST_F(StartOrderTest, EnabledByAnOnStartStartsInTheSamePhaseOnlyWhenLaterInOrder) {
    GameObject* go = eng->CreateGameObject("go");
    Starter* before = Add(go, "before", false);
    Starter* trigger = Add(go, "trigger");
    Starter* after = Add(go, "after", false);
    trigger->enableOnStart = {before, after};
    Frames(1);
    // The phase has already gone by the place of "before" when trigger enables it, but "after" is
    // still ahead. Although enabled, "before" gets no update in this frame, since it has not
    // started.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"trigger.start", "after.start", "trigger.update",
                                                "after.update"}));
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"before.start", "before.update", "trigger.update",
                                                "after.update"}));
}

TEST_F(StartOrderTest, CreatedDuringThePhaseStartsAtTheNext) {
    GameObject* go = eng->CreateGameObject("go");
    Starter* s = Add(go, "s");
    s->spawnUnder = eng->CreateGameObject("other");
    Frames(1);
    // The spawned component comes last in creation order, yet it waits. Unlike "after" in the
    // previous test, it did not exist when the phase began.
    EXPECT_EQ(Starts(), (std::vector<std::string>{"s.start"}));
    s->spawnUnder = nullptr;
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(Starts(), (std::vector<std::string>{"spawned.start"}));
}

TEST_F(StartOrderTest, DisabledUntilLongAfterCreationStillStarts) {
    GameObject* pool = eng->CreateGameObject("pool");
    Starter* waiting = Add(pool, "waiting");
    // Deactivated before any frame, so the first start is still owed when the object returns three
    // frames later.
    pool->SetActive(false);
    Frames(3);
    ASSERT_TRUE(gCalls.empty());
    pool->SetActive(true);
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"waiting.start", "waiting.update"}));
    EXPECT_TRUE(waiting->started());
}

TEST_F(StartOrderTest, UpdatesFollowActivityAcrossManyComings) {
    GameObject* pooled = eng->CreateGameObject("pooled");
    GameObject* child = eng->CreateGameObject("child", pooled->transform());
    Starter* s = Add(child, "s");
    Frames(1);
    // Repeated because a slip in the bookkeeping may show only after several rounds: a component
    // listed twice would log two updates, and a lost one none. The absence of "s.start" shows that
    // coming back does not start it again.
    for (int round = 0; round < 3; ++round) {
        gCalls.clear();
        pooled->SetActive(false);
        Frames(2);
        EXPECT_TRUE(gCalls.empty()) << round;
        pooled->SetActive(true);
        Frames(1);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"s.update"})) << round;
        gCalls.clear();
        // Same check through the component's own switch instead of an ancestor's activity: the
        // disabled frame logs nothing and the enabled one logs a single update.
        s->SetEnabled(false);
        Frames(1);
        s->SetEnabled(true);
        Frames(1);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"s.update"})) << round;
    }
}

namespace {
// Its object comes back inside its own deactivation, before the object's later components hear
// of it: those stay active and enabled, and keep updating.
class Comeback : public Component {
    PL_COMPONENT(Comeback, Component, "Test.StartOrder.Comeback")
protected:
    // Runs while SetActive(false) is still in progress on the same object, so the two calls are
    // nested.
    void OnDisable() override { gameObject()->SetActive(true); }
};
PL_REGISTER_COMPONENT(Comeback);
}  // namespace

TEST_F(StartOrderTest, ObjectReactivatedInsideItsDeactivationKeepsUpdating) {
    GameObject* go = eng->CreateGameObject("go");
    // Must be added before the Starter, so that its OnDisable brings the object back before the
    // deactivation gets to s.
    go->AddComponent<Comeback>();
    Starter* s = Add(go, "s");
    Frames(1);
    go->SetActive(false);
    // The inner SetActive(true) wins: the object is active once the outer call returns.
    ASSERT_TRUE(go->activeInHierarchy());
    ASSERT_TRUE(s->isActiveAndEnabled());
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"s.update"}));
}
