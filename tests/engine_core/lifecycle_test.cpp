/*
 * Checks when component callbacks run by having Recorder append "tag.event" strings to the shared
 * gCalls, which the tests compare with literal sequences. Most tests build a tree, clear the log,
 * make one change and then step the engine with Frames(n), so the entries show what ran inside the
 * call and what waited for a frame. Trees made with make_unique stay out of the scene until
 * AddToScene, while CreateGameObject puts an object there directly. The remaining tests cover
 * copying a template, type flags, world poses and the order in which memory is freed, logged apart
 * in gFreed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

class Recorder : public Component {
    PL_COMPONENT(Recorder, Component, "Test.Recorder")
public:
    std::string tag = "r";
    Ref<GameObject> other;

protected:
    void OnCreate() override { gCalls.push_back(tag + ".create"); }
    void OnEnable() override { gCalls.push_back(tag + ".enable"); }
    void OnStart() override { gCalls.push_back(tag + ".start"); }
    void OnUpdate() override { gCalls.push_back(tag + ".update"); }
    void OnLateUpdate() override { gCalls.push_back(tag + ".late"); }
    void OnDisable() override { gCalls.push_back(tag + ".disable"); }
    void OnDestroy() override { gCalls.push_back(tag + ".destroy"); }
};

class Plain : public Component {
    PL_COMPONENT(Plain, Component, "Test.Plain")
};

// The tag is assigned after AddComponent has returned, so a callback that runs inside the add
// would log the default "r". Callers therefore clear gCalls before comparing, or add the recorder
// while the object is inactive.
Recorder* AddRecorder(GameObject* go, const std::string& tag) {
    auto* r = go->AddComponent<Recorder>();
    r->tag = tag;
    return r;
}

// Counts, on creation, the active Plain components below it.
class ChildCounter : public Component {
    PL_COMPONENT(ChildCounter, Component, "Test.ChildCounter")
public:
    // Stays -1 until OnCreate has run, which tells "never created" apart from "created and found
    // nothing".
    int found = -1;

protected:
    void OnCreate() override {
        found = 0;
        // Counts a direct child at most once, however deep below it the Plain sits or however many
        // there are; passing false leaves inactive objects out of the search.
        for (const auto& ch : gameObject()->children())
            if (ch->GetComponentInChildren<Plain>(false))
                ++found;
    }
};

class LifecycleTest : public testing_support::EngineTest {
protected:
    // The log is a global that outlives a test, so entries of the previous one must go first.
    void SetUp() override { gCalls.clear(); }
};

}  // namespace

TEST_F(LifecycleTest, CreateEnableStartUpdateInFrameOrder) {
    // Built outside the scene so that both tags are set before any callback runs; the expected
    // strings rely on that.
    auto owned = std::make_unique<GameObject>("a");
    auto* r = owned->AddComponent<Recorder>();
    r->tag = "a";
    auto child = std::make_unique<GameObject>("b");
    child->AddComponent<Recorder>()->tag = "b";
    owned->AddChild(std::move(child));
    eng->AddToScene(std::move(owned));
    // An object finishes create and enable before its child begins, and all of it happens inside
    // AddToScene, before any frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
    gCalls.clear();
    Frames(1);
    // In a frame the phases run one after another over both objects: b starts before a gets its
    // first update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update",
                                                "a.late", "b.late"}));
}

TEST_F(LifecycleTest, CreationSeesTheWholeActiveSubtree) {
    // Entering the scene, and activating later, both mark the subtree before any callback.
    for (bool activateLater : {false, true}) {
        auto root = std::make_unique<GameObject>("chunk");
        auto* counter = root->AddComponent<ChildCounter>();
        for (int i = 0; i < 3; ++i) {
            auto ch = std::make_unique<GameObject>("part");
            auto grand = std::make_unique<GameObject>("leaf");
            grand->AddComponent<Plain>();
            if (i == 2)
                ch->SetActive(false);  // inactive parts stay hidden
            ch->AddChild(std::move(grand));
            root->AddChild(std::move(ch));
        }
        if (activateLater)
            root->SetActive(false);
        GameObject* go = eng->AddToScene(std::move(root));
        if (activateLater)
            go->SetActive(true);
        // Three children less the inactive one make 2. The root's OnCreate comes before its
        // children's callbacks, so marking objects active one by one during that walk would give 0
        // here.
        EXPECT_EQ(counter->found, 2) << activateLater;
    }
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationToFirstActivation) {
    GameObject* go = eng->CreateGameObject("x");
    go->SetActive(false);
    AddRecorder(go, "x");
    Frames(2);
    EXPECT_TRUE(gCalls.empty());
    go->SetActive(true);
    // Create and enable run inside SetActive itself, while start waits for the next frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"x.create", "x.enable"}));
    gCalls.clear();
    Frames(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"x.start", "x.update", "x.late"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationReenables) {
    GameObject* p = eng->CreateGameObject("p");
    GameObject* c = eng->CreateGameObject("c", p->transform());
    AddRecorder(c, "c");
    Frames(1);
    gCalls.clear();
    p->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.disable"}));
    // activeSelf is the child's own switch and activeInHierarchy also depends on its ancestors.
    // The parent's change leaves the child's switch on, which is why reactivating the parent is
    // enough to enable the child again.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    Frames(1);
    EXPECT_EQ(gCalls.size(), 1u);  // no updates while inactive
    p->SetActive(true);
    EXPECT_EQ(gCalls.back(), "c.enable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrame) {
    GameObject* go = eng->CreateGameObject("d");
    AddRecorder(go, "d");
    Ref<GameObject> ref(go);
    Frames(1);
    gCalls.clear();
    eng->Destroy(go);
    EXPECT_TRUE(ref);  // still exists until the frame ends
    Frames(1);
    // The object marked for destruction still gets its update and late update in that frame;
    // disable and destroy follow, and only then does the Ref test false.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"d.update", "d.late", "d.disable", "d.destroy"}));
    EXPECT_FALSE(ref);
}

#if defined(PAINTLINE_ASSERTS) && PAINTLINE_ASSERTS
// Reaching through a handle whose target is gone stops with the place, instead of reading freed
// or null memory somewhere later.
TEST_F(LifecycleTest, UsingAHandleToADestroyedObjectStops) {
    GameObject* go = eng->CreateGameObject("gone");
    Ref<GameObject> ref(go);
    eng->Destroy(go);
    Frames(1);
    ASSERT_FALSE(ref);
    // EXPECT_DEATH runs the statement in a child process, so the test itself goes on. The pattern
    // also requires the header name and a line number in the message. This case goes through
    // operator->, the next through operator* on a Ref that was never set.
    EXPECT_DEATH(ref->SetActive(true), "object.h:[0-9]+: assertion failed: .*use of an empty Ref");
    Ref<GameObject> empty;
    EXPECT_DEATH((*empty).SetActive(true), "use of an empty Ref");
}
#endif

TEST_F(LifecycleTest, DisablingComponentCallsOnDisableOnly) {
    GameObject* go = eng->CreateGameObject("e");
    auto* r = AddRecorder(go, "e");
    Frames(1);
    gCalls.clear();
    r->SetEnabled(false);
    Frames(1);
    // The frame after disabling adds nothing: no update, and no destroy either. Enabling again
    // below logs at once, without a frame.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"e.disable"}));
    r->SetEnabled(true);
    EXPECT_EQ(gCalls.back(), "e.enable");
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInternalReferences) {
    auto tmpl = std::make_unique<GameObject>("tmpl");
    auto* root = tmpl->AddComponent<Recorder>();
    auto inner = std::make_unique<GameObject>("inner");
    GameObject* innerRaw = tmpl->AddChild(std::move(inner));
    // One reference points inside the template and second->other, set below, points outside it, so
    // that the copy can be checked for both treatments.
    root->other = innerRaw;
    GameObject* outside = eng->CreateGameObject("outside");
    auto* second = tmpl->AddComponent<Recorder>();
    second->other = outside;

    GameObject* copy = eng->Instantiate(*tmpl, Vector3(1, 2, 3), math::Identity());
    auto* copyRec = copy->GetComponent<Recorder>();
    ASSERT_NE(copyRec, nullptr);
    ASSERT_EQ(copy->children().size(), 1u);
    // The copy must refer to its own child; still pointing at innerRaw would tie it to the
    // template.
    EXPECT_EQ(copyRec->other.get(), copy->children()[0].get());
    std::vector<Recorder*> recs;
    copy->GetComponents(recs);
    // GetComponents returns them in the order they were added, so recs[1] is the copy of second.
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1]->other.get(), outside);  // outside the tree: unchanged
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_FALSE(tmpl->inScene());
}

TEST_F(LifecycleTest, OnlyOverriddenCallbacksAreListed) {
    EXPECT_TRUE(Recorder::StaticType().hasUpdate);
    EXPECT_FALSE(Plain::StaticType().hasUpdate);
    EXPECT_FALSE(Plain::StaticType().hasFixedUpdate);
    // Compared by address: a type has a single static record, and base links to the parent class's
    // one.
    EXPECT_EQ(Plain::StaticType().base, &Component::StaticType());
}

TEST_F(LifecycleTest, TransformWorldPoseFollowsParent) {
    GameObject* p = eng->CreateGameObject("p");
    GameObject* c = eng->CreateGameObject("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(math::Euler(0, 90, 0));
    // Turning the local offset (0, 0, 1) by 90 degrees about y gives (1, 0, 0), and adding the
    // parent's (10, 0, 0) gives x = 11, z = 0.
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 11.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    // The true keeps the world pose across the change of parent, so x stays 11. Without a parent c
    // becomes a root beside p, hence two roots.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 11.0f, 1e-5f);
    EXPECT_EQ(eng->roots().size(), 2u);
}

namespace {
// Filled by destructors rather than OnDestroy, because the order of freeing is what matters here.
// SetUp does not clear it, so the test that uses it does.
std::vector<std::string> gFreed;

class Freed : public Component {
    PL_COMPONENT(Freed, Component, "Test.Freed")
public:
    std::string tag;
    ~Freed() override { gFreed.push_back(tag); }
};
}  // namespace

TEST_F(LifecycleTest, DestroyingFreesChildrenThenComponentsFrontToBack) {
    // The order objects are freed decides the ids later objects get, so it must not be left to
    // the standard library.
    gFreed.clear();
    auto root = std::make_unique<GameObject>("p");
    root->AddComponent<Freed>()->tag = "p0";
    root->AddComponent<Freed>()->tag = "p1";
    for (const char* tag : {"c0", "c1", "c2"}) {
        auto child = std::make_unique<GameObject>(tag);
        child->AddComponent<Freed>()->tag = tag;
        root->AddChild(std::move(child));
    }
    GameObject* p = eng->AddToScene(std::move(root));
    eng->Destroy(p);
    Frames(1);
    // The children go in the order they were added, and the parent's own components follow, also
    // in the order they were added.
    EXPECT_EQ(gFreed, (std::vector<std::string>{"c0", "c1", "c2", "p0", "p1"}));
}
