// Every field kind read from a file, then carried through a template copy.
#include <gtest/gtest.h>

#include "engine/content/content_writer.h"
#include "engine/content/fields.h"
#include "tests/engine_content/content_fixture.h"
#include "tests/engine_content/test_types.h"

using namespace engine;

namespace ctest {
namespace {

// Loads JSON that sets fields of many kinds and follows the values through Instantiate and through
// ContentWriter and back. kEverything and kHero are the input and ExpectEverything holds the
// expected result, which the round-trip tests apply to the loaded template, its copy and the
// re-read text alike; a new field kind therefore needs a value in the JSON and a check there. The
// hero asset has to be written before the template that refers to it is loaded. The other tests
// use small inputs for defaults, enums, quaternions, refused references and the type records.
class FieldsTest : public ContentTest {};

// The references to @child and @t stand before the objects that declare those ids, so they can be
// resolved only once the whole tree is known. Enums are given both by name and by number, and null
// entries sit inside two of the reference lists.
const char* kEverything = R"json({
  "template": {
    "name": "Root", "@id": "root",
    "components": [
      {"type": "Test.Everything", "fields": {
        "b": true, "n": -42, "f": 1.5, "d": 0.1, "str": "héllo",
        "mood": "Angry", "size": 200,
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "q": [0, 0.7071068, 0, 0.7071068],
        "col": "#FF800040",
        "lm": ["Player", "EnemyTower"], "lmInt": ["Ground"],
        "go": "@child", "tr": "@child", "target": "@t", "unit": "asset:units/hero.json",
        "an": [1, 2, 3], "av3": [[1, 0, 0], [0, 1, 0]],
        "aGo": ["@root", null, "@child"], "aTargets": ["@child", "@t"],
        "aMood": [7, "Calm"], "acol": [[1, 0, 0], [0, 1, 0, 0.5]], "av4": [[1, 2, 3, 4]],
        "aUnits": ["asset:units/hero.json", null],
        "stats": {"nLevel": 4, "fRate": 0.25, "anPrices": [100, 200]},
        "aStats": [{"nLevel": 1}, {"fRate": 2}],
        "outer": {"inner": {"nLevel": 9}, "strLabel": "deep"},
        "aaf": [[1], [], [2, 3]],
        "nSecret": 17
      }}
    ],
    "children": [
      {"name": "Child", "@id": "child", "layer": "Minion", "tag": "Finish", "active": false,
       "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 0.5]},
       "components": [{"type": "Test.SubTarget", "@id": "t",
                       "fields": {"nValue": 5, "strExtra": "x"}}]}
    ]
  }
})json";

// A HeroUnit, although the field pointing at it is a Ref<Unit>, so the load also covers a
// reference to a derived asset type.
const char* kHero = R"json({"asset": {"type": "Test.HeroUnit",
  "fields": {"strName": "Hero", "fSpeed": 7, "bIsHero": true}}})json";

// Expected pointers are taken from the given root and its child. A copy whose references still led
// to the original template would therefore fail.
void ExpectEverything(const GameObject& root) {
    auto* e = root.GetComponent<Everything>();
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(e, nullptr);
    GameObject* child = root.children().at(0).get();
    auto* t = child->GetComponent<SubTarget>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(e->b);
    EXPECT_EQ(e->n, -42);
    EXPECT_FLOAT_EQ(e->f, 1.5f);
    EXPECT_DOUBLE_EQ(e->d, 0.1);
    EXPECT_EQ(e->str, "héllo");
    EXPECT_EQ(e->mood, Mood::Angry);
    // The JSON gives 200, so this is the enum read by its number.
    EXPECT_EQ(e->size, Size8::Large);
    EXPECT_EQ(e->v2, Vector2(1, 2));
    EXPECT_EQ(e->v3, Vector3(1, 2, 3));
    EXPECT_EQ(e->v4, Vector4(1, 2, 3, 4));
    // Compared with a tolerance because rotations are scaled to unit length on reading.
    EXPECT_NEAR(e->q.y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(e->q.w, 0.7071068f, 1e-6f);
    EXPECT_NEAR(e->col.r, 1.0f, 1e-6f);
    // In #FF800040 the green byte is 80 hex, 128 of 255, and the alpha byte is 40 hex, 64 of 255.
    EXPECT_NEAR(e->col.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(e->col.a, 64.0f / 255.0f, 1e-6f);
    // Player is layer 8 and EnemyTower layer 9, so the mask is 256 + 512 = 768.
    EXPECT_EQ(e->lm, (1u << 8) | (1u << 9));
    EXPECT_EQ(e->lmInt, 1 << 16);
    EXPECT_EQ(e->go.get(), child);
    // The text names the object; a transform reference takes that object's transform.
    EXPECT_EQ(e->tr.get(), child->transform());
    // The field wants a Test.Target and accepts the derived SubTarget.
    EXPECT_EQ(e->target.get(), t);
    ASSERT_NE(e->unit.get(), nullptr);
    EXPECT_EQ(e->unit->strName, "Hero");
    EXPECT_EQ(e->an, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(e->av3, (std::vector<Vector3>{{1, 0, 0}, {0, 1, 0}}));
    ASSERT_EQ(e->aGo.size(), 3u);
    EXPECT_EQ(e->aGo[0].get(), &root);
    // A null keeps its place in the list, so the entries after it don't move up.
    EXPECT_EQ(e->aGo[1].get(), nullptr);
    EXPECT_EQ(e->aGo[2].get(), child);
    ASSERT_EQ(e->aTargets.size(), 2u);
    EXPECT_EQ(e->aTargets[0].get(), t);  // an object reference finds its Target
    EXPECT_EQ(e->aTargets[1].get(), t);
    EXPECT_EQ(e->aMood, (std::vector<Mood>{Mood::Sleepy, Mood::Calm}));
    // The first colour has three numbers and gets alpha 1.
    EXPECT_EQ(e->acol, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
    EXPECT_EQ(e->av4, (std::vector<Vector4>{{1, 2, 3, 4}}));
    ASSERT_EQ(e->aUnits.size(), 2u);
    // Two references to one path share a single loaded asset.
    EXPECT_EQ(e->aUnits[0].get(), e->unit.get());
    EXPECT_EQ(e->aUnits[1].get(), nullptr);
    EXPECT_EQ(e->stats.nLevel, 4);
    EXPECT_FLOAT_EQ(e->stats.fRate, 0.25f);
    EXPECT_EQ(e->stats.anPrices, (std::vector<std::int32_t>{100, 200}));
    ASSERT_EQ(e->aStats.size(), 2u);
    EXPECT_EQ(e->aStats[0].nLevel, 1);
    EXPECT_FLOAT_EQ(e->aStats[1].fRate, 2.0f);
    EXPECT_EQ(e->aStats[1].nLevel, 0);  // unset record fields keep their defaults
    EXPECT_EQ(e->outer.inner.nLevel, 9);
    EXPECT_EQ(e->outer.strLabel, "deep");
    EXPECT_EQ(e->aaf, (std::vector<std::vector<float>>{{1}, {}, {2, 3}}));
    // The field is read under its registered name, nSecret, and checked through the accessor.
    EXPECT_EQ(e->secret(), 17);
    EXPECT_EQ(t->nValue, 5);  // inherited field
    EXPECT_EQ(t->strExtra, "x");
    EXPECT_EQ(child->layer(), 11);
    EXPECT_EQ(child->tag(), "Finish");
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->transform()->localPosition(), Vector3(1, 2, 3));
    // Measured as an angle, since converting from Euler degrees rounds and a quaternion and its
    // negative are the same rotation.
    EXPECT_LT(math::Angle(child->transform()->localRotation(), math::Euler(10, 20, 30)), 0.01f);
    EXPECT_EQ(child->transform()->localScale(), Vector3(1, 2, 0.5f));
}

TEST_F(FieldsTest, EveryKindIsReadAndSurvivesInstantiate) {
    Write("units/hero.json", kHero);
    Write("templates/everything.json", kEverything);
    LoadError err;
    GameObject* tmpl = db().LoadTemplate("templates/everything.json", &err);
    ASSERT_NE(tmpl, nullptr) << err.ToString();
    // A template is a detached tree that the engine does not run as part of the scene.
    EXPECT_FALSE(tmpl->inScene());
    ExpectEverything(*tmpl);

    GameObject* copy = eng->Instantiate(*tmpl);
    ASSERT_TRUE(copy->inScene());
    ExpectEverything(*copy);  // references now point into the copy
    // Says outright what the call above implies: the reference was moved to the copy's child.
    EXPECT_NE(copy->GetComponent<Everything>()->go.get(), tmpl->children()[0].get());
    // The asset is shared, not copied.
    EXPECT_EQ(copy->GetComponent<Everything>()->unit.get(),
              tmpl->GetComponent<Everything>()->unit.get());
}

TEST_F(FieldsTest, EveryKindSurvivesWritingAndReadingBack) {
    Write("units/hero.json", kHero);
    Write("templates/everything.json", kEverything);
    GameObject* tmpl = db().LoadTemplate("templates/everything.json");
    ASSERT_NE(tmpl, nullptr);
    ContentWriter writer(*eng);
    std::string text, error;
    ASSERT_TRUE(writer.WriteTemplate(*tmpl, text, error)) << error;
    // A new path, because loading the first one again could return the template already in memory
    // and prove nothing about the text.
    Write("templates/again.json", text);
    LoadError err;
    GameObject* again = db().LoadTemplate("templates/again.json", &err);
    ASSERT_NE(again, nullptr) << err.ToString() << "\n" << text;
    ExpectEverything(*again);
    // The writer stores the asset's path, and reading it leads back to the same loaded object.
    EXPECT_EQ(again->GetComponent<Everything>()->unit.get(),
              tmpl->GetComponent<Everything>()->unit.get());
    // Written once more, the text is the same: nothing drifts.
    std::string second;
    // Writes the re-read tree, not the first one, so a value that changed slightly on the way
    // would show as a difference in the text.
    ASSERT_TRUE(writer.WriteTemplate(*again, second, error)) << error;
    EXPECT_EQ(second, text);
}

TEST_F(FieldsTest, DataAssetsSurviveWritingAndReadingBack) {
    Write("templates/t.json", R"({"template": {"name": "T"}})");
    Write("units/hero.json", R"json({"asset": {"type": "Test.HeroUnit", "fields": {
        "strName": "Hero", "fSpeed": 7.25, "bIsHero": true, "trPrefab": "asset:templates/t.json"}}})json");
    auto* hero = db().Load<HeroUnit>("units/hero.json");
    ASSERT_NE(hero, nullptr);
    std::string text, error;
    ASSERT_TRUE(ContentWriter(*eng).WriteAsset(*hero, text, error)) << error;
    // The file is called copy.json, so a name of "hero" after loading can't have come from the
    // file name.
    Write("units/copy.json", text);
    LoadError err;
    auto* copy = db().Load<HeroUnit>("units/copy.json", &err);
    ASSERT_NE(copy, nullptr) << err.ToString() << "\n" << text;
    EXPECT_NE(copy, hero);
    EXPECT_EQ(copy->name(), "hero");  // the name is written with it
    EXPECT_EQ(copy->strName, "Hero");
    EXPECT_FLOAT_EQ(copy->fSpeed, 7.25f);
    EXPECT_TRUE(copy->bIsHero);
    // The prefab is written as a path too, so both assets end up at one template.
    EXPECT_EQ(copy->trPrefab.get(), hero->trPrefab.get());
}

TEST_F(FieldsTest, WritingRefusesAReferenceThatCannotBeNamed) {
    // Belongs to the engine's scene and not to the tree being written, so it has neither an id in
    // that file nor an asset path.
    GameObject* outside = eng->CreateGameObject("Outside");
    auto root = std::make_unique<GameObject>("Root");
    auto child = std::make_unique<GameObject>("Child");
    // The null in front can be written, so the error has to name index 1 and not merely the list.
    child->AddComponent<Everything>()->aGo = {nullptr, outside};
    root->AddChild(std::move(child));
    std::string text, error;
    EXPECT_FALSE(ContentWriter(*eng).WriteTemplate(*root, text, error));
    // The writer gives its faults as object path, then field, in the style of the loader's.
    EXPECT_NE(error.find("Root/Child: Test.Everything.aGo[1]: refers to an object outside"),
              std::string::npos)
        << error;
}

TEST_F(FieldsTest, UnsetFieldsKeepTheirDefaultsAndEulerRotationsConvert) {
    Write("units/plain.json", R"({"asset": {"type": "Test.Unit"}})");
    const char* scene = R"json({"scene": [
      {"name": "A", "layer": "Player", "tag": "Player", "active": false,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
       "components": [{"type": "Test.Everything", "enabled": false,
                       "fields": {"q": [90, 0, 0], "col": [0.5, 0.5, 0.5]}}]}
    ]})json";
    LoadError err;
    ASSERT_TRUE(LoadSceneText(*eng, scene, "inline.json", &err)) << err.ToString();
    GameObject* a = eng->roots().at(0).get();
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_LT(math::Angle(a->transform()->localRotation(), math::Euler(0, 90, 0)), 0.01f);
    // A single number as scale applies to all three axes: 2 becomes (2, 2, 2).
    EXPECT_EQ(a->transform()->localScale(), Vector3(2));
    auto* e = a->GetComponent<Everything>();
    EXPECT_FALSE(e->enabled());
    // Three numbers in a quaternion field are Euler degrees, as in a transform; four are the
    // quaternion itself.
    EXPECT_LT(math::Angle(e->q, math::Euler(90, 0, 0)), 0.01f);
    EXPECT_EQ(e->col, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(e->n, 0);
    EXPECT_EQ(e->str, "");

    Asset* plain = db().LoadAsset("units/plain.json");
    ASSERT_NE(plain, nullptr);
    // The file sets no fields, so this is the default of the type.
    EXPECT_FLOAT_EQ(static_cast<Unit*>(plain)->fSpeed, 5.0f);
    // Without a name in the file, the asset takes the file's name less its extension.
    EXPECT_EQ(plain->name(), "plain");
    EXPECT_EQ(plain->path(), "units/plain.json");
}

TEST_F(FieldsTest, EnumsInsideAClassReadByNameOrNumber) {
    // shape is given by name and aShapes by number, where -1 is Sphere and 4 is Cube, so a
    // negative enum value is covered as well.
    Write(
        "gizmo.json",
        R"({"asset": {"type": "Test.OtherAsset", "fields": {"shape": "Cube", "aShapes": [-1, 4]}}})");
    LoadError err;
    auto* a = db().Load<OtherAsset>("gizmo.json", &err);
    ASSERT_NE(a, nullptr) << err.ToString();
    EXPECT_EQ(a->shape, OtherAsset::Shape::Cube);
    EXPECT_EQ(a->aShapes,
              (std::vector<OtherAsset::Shape>{OtherAsset::Shape::Sphere, OtherAsset::Shape::Cube}));
    std::string text, error;
    ASSERT_TRUE(ContentWriter(*eng).WriteAsset(*a, text, error)) << error;
    // Numbers that were read come out as names. The line breaks and indents inside the raw string
    // are part of the comparison, so a change to the writer's layout must be followed here.
    EXPECT_NE(text.find(R"("aShapes": [
        "Sphere",
        "Cube"
      ])"),
              std::string::npos)
        << text;
}

// The square of 8.9e28 is about 7.9e57, far above the float maximum of about 3.4e38. A plain
// length would be infinite and dividing by it would give zeros. Both a transform's rotation and a
// quaternion field are tried.
TEST_F(FieldsTest, QuaternionsAreNormalisedWithoutOverflow) {
    // Squaring 8.9e28 overflows a float; the rotation must still come out whole.
    const char* scene = R"json({"scene": [{"name": "A",
        "transform": {"rotation": [0, 0.7071068, 88888888888888888888888888888.8, 0.7071069]},
        "components": [{"type": "Test.Everything", "fields": {"q": [0, 0, 2e30, 0]}}]}]})json";
    LoadError err;
    ASSERT_TRUE(LoadSceneText(*eng, scene, "q.json", &err)) << err.ToString();
    GameObject* a = eng->roots().at(0).get();
    // Next to 8.9e28 the other parts are negligible, so the unit quaternion is z = 1 within the
    // tolerance.
    EXPECT_NEAR(a->transform()->localRotation().z, 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(a->transform()->localRotation()), 1.0f, 1e-6f);
    EXPECT_NEAR(a->GetComponent<Everything>()->q.z, 1.0f, 1e-6f);
}

TEST_F(FieldsTest, FieldsAreRegisteredOncePerTypeOnItsTypeRecord) {
    const TypeInfo& t = SubTarget::StaticType();
    // Registering the field twice would make this 2.
    ASSERT_EQ(t.fields.size(), 1u);  // its own; nValue comes from the base
    EXPECT_EQ(t.fields[0]->name, "strExtra");
    // The lookup goes on into the base type when the type's own list has no match.
    ASSERT_NE(FindField(t, "nValue"), nullptr);
    EXPECT_EQ(FindField(t, "nValue")->type->kind, FieldKind::Int32);
    // The kind tells a layer mask from a plain integer, which is why the file can list layer names
    // for it.
    EXPECT_EQ(FindField(Everything::StaticType(), "lm")->type->kind, FieldKind::LayerMask);
    EXPECT_EQ(FindField(Everything::StaticType(), "aTargets")->type->element->kind,
              FieldKind::ComponentRef);
    // This is the wording for people, naming the list and the type its references want.
    EXPECT_EQ(DescribeValueType(*FindField(Everything::StaticType(), "aTargets")->type),
              "list of Ref<Test.Target>");
    // A name found neither in the type nor in its base gives null, so callers must check before
    // they use the result.
    EXPECT_EQ(FindField(t, "nope"), nullptr);
}

}  // namespace
}  // namespace ctest
