/*
 * Pins down how the pool creates, hands out, grows and takes back objects. Each test builds its
 * definitions with Template and Def, lets MakePool run the frame that pre-creates the copies, and
 * then compares Entries() with the expected order, since the position in that list decides which
 * free object is handed out next. Looking an object up does not reserve it: Take activates it, as
 * a caller would. Log lines serve as the evidence for growth and for the counts of a mass release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "pool_fixture.h"

using namespace pooling_test;
using engine::GameObject;

namespace {

// Compared as a whole line, so the markup has to match what the pool logs on growth.
const std::string kExpandBullet = "<color='red'>Expand List</color> -> VFX-EnemyBullet";

std::string ReleasedLine(const std::string& layer, int count) {
    return "<color='blue'>Released by layer </color> <color='white'>" + layer +
           "</color><color='green'> " + std::to_string(count) + "</color>";
}

// Gives a partner back to the pool when its own object is put away.
class Chain : public engine::Component {
    PL_COMPONENT(Chain, engine::Component, "Test.Pooling.Chain")
public:
    engine::Ref<GameObject> partner;
    Corvane::Pooling::PoolingManager* owner = nullptr;

protected:
    // Runs while the pool is still deactivating this object, so the release below re-enters the
    // pool in the middle of its own pass.
    void OnDisable() override {
        if (partner && owner)
            owner->ReleasePooledObject(partner.get(), false);
    }
};

class PoolingManagerTest : public PoolTest {};

}  // namespace

// Expects 3 x 2 = 6 bullets and 2 x 1 = 2 minions. The definition without templates and the one
// with a count of zero add nothing. The pool is set up by hand because MakePool would run the
// first frame before the stray entry could be added.
TEST_F(PoolingManagerTest, PreCreationMakesCountTimesTemplatesDeactivatedRootCopies) {
    GameObject* a = Template("a", kBullet);
    GameObject* b = Template("b", kBullet);
    GameObject* m = Template("m", kMinion);
    pool = eng->CreateGameObject("Pool")->AddComponent<PoolingManager>();
    pool->listObjectsToPool = {Def(kBullet, {a, b}, 3, false), Def(kExplode, {}, 5, true),
                               Def(kMinion, {m}, 0, true), Def(kMinion, {m}, 2, false)};
    // Authored entries are replaced, not kept.
    pool->listPooledObjects.emplace_back(eng->CreateGameObject("stray"));
    // A second generator with the engine's seed repeats the pool's draws. This holds only while
    // nothing else draws from the engine's generator before the copies are made.
    engine::RandomGenerator replay(eng->config().seed);
    Frames(1);

    std::vector<std::string> expected;
    // Range(0, 2) yields 0 or 1, the index of the template. The minions come later in definition
    // order, so their draws cannot shift these six.
    for (int i = 0; i < 6; ++i)
        expected.push_back(replay.Range(0, 2) == 0 ? "a" : "b");
    expected.insert(expected.end(), {"m", "m"});
    std::vector<std::string> names;
    for (GameObject* go : Entries()) {
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->inScene());
        EXPECT_EQ(go->parent(), nullptr);
        EXPECT_FALSE(go->activeSelf());
        names.push_back(go->name());
    }
    // One engine draw per copy, in definition order.
    EXPECT_EQ(names, expected);
}

TEST_F(PoolingManagerTest, UniformDrawsMixTheTemplates) {
    // Two templates, many draws: a uniform pick shows both kinds.
    GameObject* a = Template("a", kBullet);
    GameObject* b = Template("b", kBullet);
    // 40 x 2 templates make 80 copies, about 40 of each kind. The bounds of 20 and 60 lie more
    // than four standard deviations away, so they catch a biased pick and not ordinary spread.
    MakePool({Def(kBullet, {a, b}, 40, false)});
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 80u);
    const auto nA = std::count_if(entries.begin(), entries.end(),
                                  [](GameObject* g) { return g->name() == "a"; });
    EXPECT_GT(nA, 20);
    EXPECT_LT(nA, 60);
}

// Being inactive is what makes an object free. Until the caller activates it, a second request
// finds the same one, so two callers must not both ask before activating.
TEST_F(PoolingManagerTest, RequestsWithoutActivationReturnTheSameObject) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 3, false)});
    GameObject* first = pool->GetPooledObject(kBullet);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool->GetPooledObject(kBullet), first);
    EXPECT_EQ(Entries().front(), first);  // a lookup does not move the entry
}

TEST_F(PoolingManagerTest, ReleasedObjectsComeBackInReleaseOrder) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 3, false)});
    GameObject* a = Take(kBullet);
    GameObject* b = Take(kBullet);
    GameObject* c = Take(kBullet);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ((std::vector<GameObject*>{a, b, c}), Entries());

    // Each release moves its entry to the end: a b c becomes a c b, then c b a. The search starts
    // at the front, so b is found before a, and c is skipped because it is still active.
    pool->ReleasePooledObject(b, false);
    pool->ReleasePooledObject(a, false);
    EXPECT_EQ((std::vector<GameObject*>{c, b, a}), Entries());
    EXPECT_EQ(Take(kBullet), b);
    EXPECT_EQ(Take(kBullet), a);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(Take(kBullet), nullptr);
}

TEST_F(PoolingManagerTest, LookupMatchesLayerNameAndTag) {
    GameObject* plain = Template("plain", kBullet, "Untagged");
    GameObject* enemy = Template("enemy", kBullet, "Enemy");
    GameObject* other = Template("other", kExplode, "Enemy");
    MakePool({Def(kExplode, {other}, 1, false), Def(kBullet, {plain}, 1, false),
              Def(kBullet, {enemy}, 1, false)});

    struct Case {
        const char* layer;
        const char* tag;
        const char* expected;  // null: none
    };
    // An empty tag matches any tag, and the first free entry in list order wins, hence "plain"
    // before "enemy". The only explode object is tagged "Enemy", so asking for "Untagged" finds
    // none. No case activates its result, so each one searches the same full set of free objects.
    const Case cases[] = {
        {kBullet, "", "plain"},          {kBullet, "Enemy", "enemy"},      {kExplode, "", "other"},
        {kExplode, "Untagged", nullptr}, {"vfx-enemybullet", "", nullptr},  // exact, case-sensitive
        {kMinion, "", nullptr},
    };
    for (const Case& c : cases) {
        GameObject* got = pool->GetPooledObject(c.layer, c.tag);
        if (!c.expected)
            EXPECT_EQ(got, nullptr) << c.layer << " / " << c.tag;
        else
            EXPECT_TRUE(got && got->name() == c.expected) << c.layer << " / " << c.tag;
    }
    // None of the definitions is expandable, so the failed lookups must not have grown the list.
    EXPECT_EQ(log.Count(kExpandBullet), 0);
}

TEST_F(PoolingManagerTest, EmptyTagTakesAnyFreeObjectBeforeGrowing) {
    MakePool({Def(kBullet, {Template("plain", kBullet)}, 1, true),
              Def(kBullet, {Template("enemy", kBullet, "Enemy")}, 1, false)});
    // After "plain" is taken, its definition could grow, but the free "enemy" copy of the same
    // layer has to be used first.
    GameObject* first = Take(kBullet);
    GameObject* second = Take(kBullet);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name(), "plain");
    EXPECT_EQ(second->name(), "enemy");
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_EQ(log.Count(kExpandBullet), 0);
}

TEST_F(PoolingManagerTest, TaggedRequestGrowsFromFirstExpandableDefinitionWhateverItsTag) {
    GameObject* plain = Template("plain", kBullet);
    GameObject* second = Template("second", kBullet, "Enemy");
    // Pre-creates 4 x 0 + 1 + 1 = 2 entries.
    MakePool({Def(kBullet, {}, 4, true), Def(kBullet, {plain}, 1, true),
              Def(kBullet, {second}, 1, true)});
    ASSERT_EQ(Entries().size(), 2u);
    Take(kBullet, "Enemy");  // the one tagged copy

    // No free "Enemy" bullet: the first expandable definition with templates grows, and its
    // copy carries its own tag. The empty-template definition before it is passed over.
    GameObject* grown = pool->GetPooledObject(kBullet, "Enemy");
    // The tag narrows the search for a free object but not the choice of what to copy. A caller
    // asking for "Enemy" can therefore receive an "Untagged" object and must not rely on the tag.
    // The copy joins the end of the list, inactive and without a parent.
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->name(), "plain");
    EXPECT_EQ(grown->tag(), "Untagged");
    EXPECT_FALSE(grown->activeSelf());
    EXPECT_EQ(grown->parent(), nullptr);
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_EQ(Entries().back(), grown);
    EXPECT_EQ(log.Count(kExpandBullet), 1);
}

TEST_F(PoolingManagerTest, GrowthCopiesOnDemandAndLogsEachTime) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 1, true)});
    std::vector<GameObject*> taken;
    // The first request takes the pre-created copy and the other three grow the list, hence three
    // log lines for four objects.
    for (int i = 0; i < 4; ++i)
        taken.push_back(Take(kBullet));
    EXPECT_EQ(std::count(taken.begin(), taken.end(), nullptr), 0);
    EXPECT_EQ(Entries(), taken);
    EXPECT_EQ(log.Count(kExpandBullet), 3);
    // The grown copies are ordinary entries afterwards.
    pool->ReleasePooledObject(taken[2], false);
    // The released copy is now the only free one, so it is reused and the log count stays at
    // three.
    EXPECT_EQ(Take(kBullet), taken[2]);
    EXPECT_EQ(log.Count(kExpandBullet), 3);
}

TEST_F(PoolingManagerTest, ExhaustedWithoutExpandableDefinitionReturnsNoneSilently) {
    // The second definition is expandable but has nothing to copy, and the third belongs to
    // another layer, so neither can serve a third bullet. The list holds 2 + 0 + 1 = 3 entries.
    MakePool({Def(kBullet, {Template("t", kBullet)}, 2, false), Def(kBullet, {}, 1, true),
              Def(kExplode, {Template("e", kExplode)}, 1, true)});
    ASSERT_NE(Take(kBullet), nullptr);
    ASSERT_NE(Take(kBullet), nullptr);
    // Cleared here so that the check at the end covers the failed request alone.
    log.Clear();
    EXPECT_EQ(Take(kBullet), nullptr);
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

// Whether an object is free depends on its state in the hierarchy, not on its own flag. Switching
// off a parent therefore frees the pooled objects below it, even though nobody released them.
TEST_F(PoolingManagerTest, ActiveObjectUnderInactiveParentCountsAsFree) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 2, false)});
    GameObject* holder = eng->CreateGameObject("holder");
    GameObject* first = Take(kBullet);
    first->transform()->SetParent(holder->transform());
    holder->SetActive(false);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(pool->GetPooledObject(kBullet), first);
}

TEST_F(PoolingManagerTest, ReleaseDetachesKeepingWorldPoseAndMovesToTheEnd) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 2, false)});
    GameObject* holder = eng->CreateGameObject("holder");
    holder->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    holder->transform()->SetLocalScale(engine::Vector3(2.0f));
    GameObject* go = Take(kBullet);
    go->transform()->SetParent(holder->transform(), false);
    go->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    // The parent sits at x = 10 with scale 2, so local (1, 2, 3) becomes world (12, 4, 6).
    const engine::Vector3 world = go->transform()->position();
    // Destruction empties a Ref, while the raw pointer could not tell whether the object is still
    // alive.
    engine::Ref<GameObject> ref(go);

    pool->ReleasePooledObject(go, false);
    EXPECT_EQ(go->parent(), nullptr);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NEAR(go->transform()->position().x, world.x, 1e-4);
    EXPECT_NEAR(go->transform()->position().z, world.z, 1e-4);
    // With the parent gone, its scale of 2 has to move into the object's own local scale to keep
    // the world size.
    EXPECT_NEAR(go->transform()->localScale().x, 2.0f, 1e-4);
    EXPECT_EQ(Entries().back(), go);

    // Destroying the old parent no longer takes the pooled object with it.
    eng->Destroy(holder);
    Frames(1);
    EXPECT_TRUE(ref);
}

TEST_F(PoolingManagerTest, ReleaseWithScaleDownZeroesLocalScale) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 1, false)});
    GameObject* go = Take(kBullet);
    go->transform()->SetLocalScale({1.0f, 2.0f, 3.0f});
    pool->ReleasePooledObject(go, true);
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3(0.0f));
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(PoolingManagerTest, ReleasingForeignNullOrFreeObjectsIsHarmless) {
    MakePool({Def(kBullet, {Template("t", kBullet)}, 2, false)});
    const auto before = Entries();
    GameObject* holder = eng->CreateGameObject("holder");
    GameObject* foreign = eng->CreateGameObject("foreign", holder->transform());
    // An object the pool does not hold is still detached and deactivated, but it is not adopted:
    // the list stays as it was.
    pool->ReleasePooledObject(foreign, false);
    EXPECT_EQ(foreign->parent(), nullptr);
    EXPECT_FALSE(foreign->activeSelf());
    EXPECT_EQ(Entries(), before);

    pool->ReleasePooledObject(nullptr, false);
    EXPECT_EQ(Entries(), before);

    // A free object only moves to the end.
    pool->ReleasePooledObject(before[0], false);
    EXPECT_EQ((std::vector<GameObject*>{before[1], before[0]}), Entries());
    EXPECT_FALSE(before[0]->activeSelf());
}

TEST_F(PoolingManagerTest, ReleasingFreeObjectUnderInactiveParentDoesNotWakeIt) {
    // Timed release records every enable as a pending invoke.
    MakePool({Def(kBullet, {Template("t", kBullet, "Untagged", false, 5.0f)}, 1, false)});
    GameObject* holder = eng->CreateGameObject("holder");
    GameObject* go = Take(kBullet);
    auto* timed = go->GetComponent<Corvane::Pooling::TimedAutoDestroyPooledObject>();
    go->transform()->SetParent(holder->transform());
    holder->SetActive(false);
    // Drops the invoke recorded when Take activated the object, so that any found below must come
    // from the release.
    timed->CancelInvoke();
    // The object's own flag is still on and only the parent keeps it asleep. It has to be
    // deactivated before it is detached; the other order would wake it for a moment and record a
    // new invoke.
    pool->ReleasePooledObject(go, false);
    EXPECT_EQ(go->parent(), nullptr);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_FALSE(timed->IsInvoking(Timed::strReleaseObject));
}

TEST_F(PoolingManagerTest, ReleaseAllWithoutLayerReleasesEveryTakenObjectAndCountsZero) {
    MakePool({Def(kBullet, {Template("b", kBullet)}, 2, false),
              Def(kMinion, {Template("m", kMinion)}, 2, false)});
    GameObject* holder = eng->CreateGameObject("level");
    for (GameObject* go : Entries()) {
        go->SetActive(true);
        go->transform()->SetParent(holder->transform());
    }
    const auto before = Entries();
    // Without a layer all four objects are released, yet the logged count is 0: the number covers
    // releases by layer only.
    pool->ReleaseAllPooledObjects();
    for (GameObject* go : before) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->parent(), nullptr);
    }
    // Moving each of the four to the end in turn brings the list back to its starting order.
    EXPECT_EQ(Entries(), before);  // all moved to the end in list order
    EXPECT_EQ(log.Count(ReleasedLine("", 0)), 1);
}

TEST_F(PoolingManagerTest, ReleaseAllByLayerReleasesOnlyThatLayerAndCountsIt) {
    MakePool({Def(kBullet, {Template("b", kBullet)}, 3, false),
              Def(kMinion, {Template("m", kMinion)}, 2, false)});
    const auto all = Entries();  // b0 b1 b2 m0 m1
    GameObject* b0 = Take(kBullet);
    GameObject* b1 = Take(kBullet);
    GameObject* m0 = Take(kMinion);
    ASSERT_EQ(b0, all[0]);
    ASSERT_EQ(b1, all[1]);

    // From b0 b1 b2 m0 m1, moving b0 and b1 to the end leaves b2 m0 m1 b0 b1. The free b2 is
    // neither moved nor counted, so the log says 2.
    pool->ReleaseAllPooledObjects(kBullet);
    EXPECT_FALSE(b0->activeSelf());
    EXPECT_FALSE(b1->activeSelf());
    EXPECT_TRUE(m0->activeSelf());
    // Taken bullets move to the end; the free one and the minions stay where they were.
    EXPECT_EQ((std::vector<GameObject*>{all[2], all[3], all[4], b0, b1}), Entries());
    EXPECT_EQ(log.Count(ReleasedLine(kBullet, 2)), 1);

    // No object has this layer, but a line with a count of 0 is still logged.
    pool->ReleaseAllPooledObjects(kExplode);
    EXPECT_EQ(log.Count(ReleasedLine(kExplode, 0)), 1);
    // An empty layer name is a layer name, not "every layer".
    pool->ReleaseAllPooledObjects("");
    EXPECT_TRUE(m0->activeSelf());
    EXPECT_EQ(log.Count(ReleasedLine("", 0)), 1);
}

TEST_F(PoolingManagerTest, DestroyedEntriesArePassedOverAndDroppedByReleaseAll) {
    MakePool({Def(kBullet, {Template("b", kBullet)}, 4, false)});
    const auto all = Entries();
    // Destroy takes effect at the end of the frame, so the pool has to recognise objects that are
    // only marked. From here on the pointers in `all` to destroyed objects are compared but not
    // dereferenced.
    eng->Destroy(all[0]);
    // Pending destruction: still there this frame, but not handed out.
    EXPECT_EQ(pool->GetPooledObject(kBullet), all[1]);
    Frames(1);
    EXPECT_EQ(pool->listPooledObjects.size(), 4u);  // the lookup only passes over
    EXPECT_EQ(Take(kBullet), all[1]);
    EXPECT_EQ(Take(kBullet), all[2]);
    EXPECT_EQ(Take(kBullet), all[3]);

    // Taken entries gone by another owner: one destroyed, one about to be.
    eng->Destroy(all[2]);
    Frames(1);
    eng->Destroy(all[3]);
    // The list now holds two dead entries (0 and 2), one marked for destruction (3) and one live,
    // active object (1). The first three are dropped without being counted, which leaves one entry
    // and a count of 1.
    pool->ReleaseAllPooledObjects(kBullet);
    ASSERT_EQ(pool->listPooledObjects.size(), 1u);
    EXPECT_EQ(Entries().front(), all[1]);
    EXPECT_FALSE(all[1]->activeSelf());
    EXPECT_EQ(log.Count(ReleasedLine(kBullet, 1)), 1);
    Frames(1);
    // The pool still hands out what it holds.
    EXPECT_EQ(Take(kBullet), all[1]);
    EXPECT_EQ(Take(kBullet), nullptr);
}

TEST_F(PoolingManagerTest, ReleaseAllSeesEachEntryOnceWhenReleasesReleaseOthers) {
    MakePool({Def(kBullet, {Template("b", kBullet)}, 3, false)});
    const auto all = Entries();
    for (GameObject* go : all)
        go->SetActive(true);
    // Added once all three objects are active, so that releasing the first one also disables this
    // component and sets off the nested release.
    auto* chain = all[0]->AddComponent<Chain>();
    chain->partner = all[2];
    chain->owner = pool;

    // Releasing all[0] puts all[2] away through the callback and reorders the list during the
    // pass. The pass must neither skip all[1] because of that nor count all[2], which is already
    // inactive when its turn comes. That makes two counted releases for three objects put away.
    pool->ReleaseAllPooledObjects(kBullet);
    for (GameObject* go : all)
        EXPECT_FALSE(go->activeSelf());
    // all[2] was released by all[0]'s callback before the pass reached it.
    EXPECT_EQ(log.Count(ReleasedLine(kBullet, 2)), 1);
    // The nested release must not lose or duplicate an entry either.
    EXPECT_EQ(pool->listPooledObjects.size(), 3u);
}
