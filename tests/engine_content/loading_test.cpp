// References inside a file and between files, templates, file order, and step-wise loading.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/engine_content/content_fixture.h"
#include "tests/engine_content/test_types.h"

using namespace engine;

namespace ctest {
namespace {

// Fixture for the loading tests. Probe components log into one list that lives as long as the
// process, so SetUp empties it before each test; otherwise calls left by an earlier test would
// spoil the exact comparisons below.
class LoadingTest : public ContentTest {
protected:
    void SetUp() override { Probe::Calls().clear(); }
};

TEST_F(LoadingTest, IdsReachObjectsAndComponentsAcrossRoots) {
    // A names ids that are declared only in the next root, so its references can be filled only
    // after B has been read. The ids mark both objects (b, b1) and single components (tb, sub).
    const char* scene = R"json({"scene": [
      {"name": "A", "components": [{"type": "Test.Everything", "fields": {
          "go": "@b", "tr": "@b1", "target": "@sub", "aTargets": ["@b", "@sub"]}}]},
      {"name": "B", "@id": "b", "components": [{"type": "Test.Target", "@id": "tb"}],
       "children": [{"name": "B1", "@id": "b1",
                     "components": [{"type": "Test.SubTarget", "@id": "sub"}]}]}
    ]})json";
    LoadError err;
    ASSERT_TRUE(LoadSceneText(*eng, scene, "s.json", &err)) << err.ToString();
    ASSERT_EQ(eng->roots().size(), 2u);
    GameObject* b = eng->roots()[1].get();
    GameObject* b1 = b->children()[0].get();
    auto* e = eng->roots()[0]->GetComponent<Everything>();
    EXPECT_EQ(e->go.get(), b);
    // The id names an object but the field wants a Transform, so the reference lands on that
    // object's transform. In the same way "@b" in aTargets finds the Target on B, while "@sub"
    // names its component directly.
    EXPECT_EQ(e->tr.get(), b1->transform());
    EXPECT_EQ(e->target.get(), b1->GetComponent<SubTarget>());  // a subtype fits
    EXPECT_EQ(e->aTargets[0].get(), b->GetComponent<Target>());
    EXPECT_EQ(e->aTargets[1].get(), b1->GetComponent<SubTarget>());
    // Weak: a destroyed target reads empty.
    eng->Destroy(b);
    eng->Step();
    EXPECT_EQ(e->go.get(), nullptr);
    // This target sits on B1, a child of the destroyed B, so it goes away together with its
    // parent.
    EXPECT_EQ(e->target.get(), nullptr);
}

TEST_F(LoadingTest, AssetsLoadOnceAndPointAtTemplates) {
    Write("templates/minion.json", R"({"template": {"name": "Minion",
        "components": [{"type": "Test.Target", "fields": {"nValue": 3}}]}})");
    Write("units/hero.json", R"({"asset": {"type": "Test.HeroUnit", "fields": {
        "strName": "Hero", "fSpeed": 9, "bIsHero": true,
        "trPrefab": "asset:templates/minion.json"}}})");
    // The second path to the hero takes a detour through "..", yet it must come down to
    // units/hero.json and share the asset. The template is asked for twice here, as an object and
    // as a component, and a third time by the hero's own trPrefab.
    const char* scene = R"json({"scene": [
      {"name": "A", "components": [{"type": "Test.Everything", "fields": {
          "unit": "asset:units/hero.json", "aUnits": ["asset:units/../units/hero.json"],
          "go": "asset:templates/minion.json", "target": "asset:templates/minion.json"}}]}
    ]})json";
    LoadError err;
    ASSERT_TRUE(LoadSceneText(*eng, scene, "s.json", &err)) << err.ToString();
    auto* e = eng->roots()[0]->GetComponent<Everything>();
    ASSERT_NE(e->unit.get(), nullptr);
    EXPECT_EQ(e->aUnits[0].get(), e->unit.get());  // same file, same asset
    auto* hero = static_cast<HeroUnit*>(e->unit.get());
    EXPECT_EQ(hero->GetType().name, "Test.HeroUnit");
    EXPECT_EQ(hero->strName, "Hero");  // base fields
    EXPECT_TRUE(hero->bIsHero);
    // The asset's own name is the file name without its extension, in lower case here; strName is
    // an ordinary field and holds "Hero".
    EXPECT_EQ(hero->name(), "hero");
    // Loading the template by hand after the scene returns the object that the scene's references
    // already hold, which the pointer comparisons below rely on.
    GameObject* minion = db().LoadTemplate("templates/minion.json");
    ASSERT_NE(minion, nullptr);
    EXPECT_FALSE(minion->inScene());
    EXPECT_EQ(hero->trPrefab.get(), minion->transform());
    EXPECT_EQ(e->go.get(), minion);
    EXPECT_EQ(e->target.get(), minion->GetComponent<Target>());
    // Two files, two entries: the minion template and the hero asset, however many references
    // reach them and however their paths are spelled.
    EXPECT_EQ(db().loadedCount(), 2u);
    // A template is never started: its components stay uncreated.
    eng->Step();
    EXPECT_FALSE(minion->GetComponent<Target>()->created());
}

TEST_F(LoadingTest, TemplatesInstantiateWithReferencesRemappedToTheCopy) {
    // Each reference points inside the template itself, at the root, a child or a child's
    // component, so a copy that kept the old pointers would reach back into the template.
    Write("templates/tower.json", R"json({"template": {"name": "Tower", "@id": "root",
        "components": [{"type": "Test.Everything", "fields": {
            "go": "@top", "target": "@t", "aGo": ["@root", "@top"]}},
          {"type": "Test.Probe"}],
        "children": [{"name": "Top", "@id": "top",
                      "components": [{"type": "Test.Target", "@id": "t"}]}]}})json");
    GameObject* tmpl = db().LoadTemplate("templates/tower.json");
    ASSERT_NE(tmpl, nullptr);
    GameObject* a = eng->Instantiate(*tmpl, Vector3(1, 0, 0), math::Identity());
    GameObject* b = eng->Instantiate(*tmpl);
    // Both copies are checked after both exist, so a second instantiation that redirected the
    // first copy's references would show up here.
    for (GameObject* copy : {a, b}) {
        auto* e = copy->GetComponent<Everything>();
        GameObject* top = copy->children()[0].get();
        EXPECT_EQ(e->go.get(), top);
        EXPECT_EQ(e->target.get(), top->GetComponent<Target>());
        EXPECT_EQ(e->aGo[0].get(), copy);
        EXPECT_EQ(e->aGo[1].get(), top);
    }
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 0, 0));
    // Copying leaves the template's own references alone: they still point at its own child.
    EXPECT_EQ(tmpl->GetComponent<Everything>()->go.get(), tmpl->children()[0].get());
    // Instantiate runs creation at once, one entry per copy. The template adds none, and there is
    // no start entry because no Step has run.
    EXPECT_EQ(Probe::Calls(), (std::vector<std::string>{"Tower.create", "Tower.create"}));
}

TEST_F(LoadingTest, SceneInstancesCopyATemplateAndApplyTheirOwnKeys) {
    Write("templates/tower.json", R"json({"template": {"name": "Tower", "layer": "EnemyTower",
        "components": [{"type": "Test.Target", "fields": {"nValue": 4}}],
        "children": [{"name": "Top"}]}})json");
    // The id t2 belongs to the instance entry, yet "target" must find a Target that only the
    // template supplies. The copy therefore has to exist before Aim's references are resolved.
    const char* scene = R"json({"scene": [
      {"name": "Tower2", "@id": "t2", "instance": "asset:templates/tower.json",
       "transform": {"position": [5, 0, 0]},
       "components": [{"type": "Test.Other"}], "children": [{"name": "Flag"}]},
      {"name": "Aim", "components": [{"type": "Test.Everything",
       "fields": {"go": "@t2", "target": "@t2"}}]}
    ]})json";
    LoadError err;
    ASSERT_TRUE(LoadSceneText(*eng, scene, "s.json", &err)) << err.ToString();
    GameObject* t2 = eng->roots()[0].get();
    EXPECT_EQ(t2->name(), "Tower2");
    // The entry gives no layer, so the template's EnemyTower carries over and reads as 9; name and
    // position are given and replace the template's.
    EXPECT_EQ(t2->layer(), 9);
    EXPECT_EQ(t2->transform()->localPosition(), Vector3(5, 0, 0));
    // Components and children add to the template's instead of replacing them: Target plus Other
    // makes two, and Flag follows Top at index 1.
    ASSERT_EQ(t2->components().size(), 2u);
    EXPECT_EQ(t2->GetComponent<Target>()->nValue, 4);
    ASSERT_EQ(t2->children().size(), 2u);
    EXPECT_EQ(t2->children()[1]->name(), "Flag");
    auto* e = eng->roots()[1]->GetComponent<Everything>();
    EXPECT_EQ(e->go.get(), t2);
    EXPECT_EQ(e->target.get(), t2->GetComponent<Target>());
}

TEST_F(LoadingTest, CreationAndStartFollowTheFile) {
    Write("scenes/order.json", R"json({"scene": [
      {"name": "A", "components": [{"type": "Test.Probe"}],
       "children": [{"name": "A1", "components": [{"type": "Test.Probe"}]},
                    {"name": "A2", "components": [{"type": "Test.Probe"}]}]},
      {"name": "B", "active": false, "components": [{"type": "Test.Probe"}]},
      {"name": "C", "components": [{"type": "Test.Probe"}, {"type": "Test.Probe"}]}
    ]})json");
    LoadError err;
    ASSERT_TRUE(LoadScene(*eng, "scenes/order.json", &err)) << err.ToString();
    eng->Step();
    // Creation runs depth first in file order, parent before children, and finishes for the whole
    // scene before the first start. The inactive B gets neither call, though it keeps its place
    // among the roots.
    EXPECT_EQ(Probe::Calls(), (std::vector<std::string>{
                                  "A.create", "A1.create", "A2.create", "C.create", "C.create",
                                  "A.start", "A1.start", "A2.start", "C.start", "C.start"}));
    ASSERT_EQ(eng->roots().size(), 3u);
    EXPECT_EQ(eng->roots()[1]->name(), "B");
}

TEST_F(LoadingTest, AFaultInTheLastRootLeavesNothingBehind) {
    Write("scenes/late.json", R"json({"scene": [
      {"name": "A", "components": [{"type": "Test.Probe"}]},
      {"name": "B", "components": [{"type": "Test.Probe"}],
       "children": [{"name": "B1", "components": [{"type": "Test.Everything",
                                                   "fields": {"go": "@nobody"}}]}]}
    ]})json");
    // Counted before the load, so the check after the failure compares like with like.
    const std::size_t live = Object::LiveCount();
    LoadError err;
    EXPECT_FALSE(LoadScene(*eng, "scenes/late.json", &err));
    // The error names the object by its path from the root, not just by its own name.
    EXPECT_EQ(err.object, "B/B1");
    EXPECT_TRUE(eng->roots().empty());
    EXPECT_EQ(Object::LiveCount(), live);  // every built object is gone again
    eng->Step();
    // A and B were sound and came before the fault, but their probes were never created: nothing
    // runs until the whole file has loaded.
    EXPECT_TRUE(Probe::Calls().empty());
}

TEST_F(LoadingTest, StepWiseLoadReportsProgressAndSpawnsOnlyOnActivate) {
    std::string text = R"({"scene": [)";
    // The first raw string ends just after the letter R of the name, so i yields R0 to R4. The
    // comma goes before every entry but the first, which keeps the array valid JSON.
    for (int i = 0; i < 5; ++i)
        text += std::string(i ? "," : "") + R"({"name": "R)" + std::to_string(i) +
                R"(", "components": [{"type": "Test.Probe"}]})";
    text += "]}";
    Write("scenes/steps.json", text);
    SceneLoad load = SceneLoad::File(*eng, "scenes/steps.json");
    EXPECT_EQ(load.progress(), 0.0f);
    float last = 0.0f;
    int steps = 0;
    // Step returns true while work remains, so inside the loop progress may stand still but not
    // fall, stays below 1, and no root is in the engine yet.
    while (load.Step()) {
        ++steps;
        EXPECT_GE(load.progress(), last);
        last = load.progress();
        EXPECT_LT(last, 1.0f);
        EXPECT_TRUE(eng->roots().empty());
    }
    EXPECT_GE(steps, 7);  // read, parse, five roots
    ASSERT_TRUE(load.ready()) << load.error().ToString();
    EXPECT_EQ(load.progress(), 1.0f);
    // Fully loaded is not yet created: the probes stay silent until Activate.
    EXPECT_TRUE(Probe::Calls().empty());
    ASSERT_TRUE(load.Activate());
    // The roots can be handed over only once; a second call is refused and the count stays at
    // five.
    EXPECT_FALSE(load.Activate());
    ASSERT_EQ(eng->roots().size(), 5u);
    EXPECT_EQ(eng->roots()[4]->name(), "R4");
    // No engine Step is needed for this entry, as Activate itself runs creation.
    EXPECT_EQ(Probe::Calls().front(), "R0.create");
}

TEST_F(LoadingTest, StepWiseLoadStopsAtTheFirstFault) {
    // The first root is valid and the second has an unknown layer and no name, so the fault comes
    // after some work is done.
    SceneLoad load =
        SceneLoad::Text(*eng, R"({"scene": [{"name": "A"}, {"layer": "Lava"}]})", "bad.json");
    EXPECT_FALSE(load.Finish());
    EXPECT_TRUE(load.failed());
    // The faulty entry has no name, so the error falls back to "GameObject".
    EXPECT_EQ(load.error().object, "GameObject");
    EXPECT_EQ(load.error().field, "layer");
    // A failed load stays failed: it takes no further steps, cannot be activated and gives up no
    // roots, not even the valid A.
    EXPECT_FALSE(load.Step());
    EXPECT_FALSE(load.Activate());
    EXPECT_TRUE(load.TakeRoots().empty());
    EXPECT_TRUE(eng->roots().empty());
}

TEST_F(LoadingTest, SceneFilePathsAreCheckedLikeAssetPaths) {
    // The stream is a temporary, so the file is written and closed when this statement ends. The
    // load is then refused for its path, whereas the second case has a proper path and fails
    // because the file is absent.
    std::ofstream(base / "outside.json") << R"({"scene": []})";
    LoadError err;
    EXPECT_FALSE(LoadScene(*eng, "../outside.json", &err));
    EXPECT_NE(err.message.find("leads outside the content folder"), std::string::npos);
    EXPECT_FALSE(LoadScene(*eng, "scenes/none.json", &err));
    EXPECT_NE(err.message.find("no asset file"), std::string::npos);
}

}  // namespace
}  // namespace ctest
