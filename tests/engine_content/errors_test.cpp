// A bad file is refused with its file, object path and field named, and spawns nothing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/engine_content/content_fixture.h"
#include "tests/engine_content/test_types.h"

using namespace engine;

namespace ctest {
namespace {

// Feeds faulty content to the loader and checks that the LoadError points at the exact place and
// that no object is left in the engine. A row of the first table holds the text of one bad
// component, which SceneWith sets into an otherwise valid scene; the second table holds whole
// scene texts, for faults in an object's own keys or in the file's shape. Both run as
// parameterised tests on the ContentTest fixture. The single tests after them cover what a table
// can't show: when references are checked, the place of a JSON error, limits on nesting, and
// loading again after a failure.
struct BadCase {
    const char* name;
    std::string components;  // of Level/Towers/Tower2 (plus a Target with @id "t2")
    std::map<std::string, std::string> files;  // other files of the content folder
    // The file the error must name. It stays the scene even when the fault sits in an asset the
    // scene refers to; the asset's own file, object and field then appear inside the message.
    std::string file = "scenes/level.json";
    // Object names from the root down, joined with slashes.
    std::string object = "Level/Towers/Tower2";
    // The component type, a dot and the path to the value, with list items as [i] and record
    // members after a dot, as in Test.Everything.aStats[1].fRate. If the component itself can't be
    // used, it is the component's place instead, as in components[1].
    std::string field;
    // Matched as a substring, so a row can leave out wording it doesn't depend on.
    std::string message;  // a part of the message
};

// The scene around the case: a first root with a probe, then Level/Towers/Tower2.
std::string SceneWith(const std::string& components) {
    // The case's text follows a comma after Test.Target, so it must hold at least one component,
    // or the scene would be malformed JSON and fail for the wrong reason. It also makes the bad
    // component number 1 in its list. The probes on First and Level come earlier in the file and
    // are valid: a loader that created objects while reading would have made them before it met
    // the fault. The ids level, tower1, o and t2 are there for the cases to refer to.
    return R"json({"scene": [
  {"name": "First", "components": [{"type": "Test.Probe"}]},
  {"name": "Level", "@id": "level", "components": [{"type": "Test.Probe"}], "children": [
    {"name": "Towers", "children": [
      {"name": "Tower1", "@id": "tower1", "components": [{"type": "Test.Other", "@id": "o"}]},
      {"name": "Tower2", "components": [{"type": "Test.Target", "@id": "t2"}, )json" +
           components + R"json(]}
    ]}
  ]}
]})json";
}

// Takes the inside of the fields object, such as "n": 1.5, without braces. Everything around it is
// valid, so the refusal comes from that one value.
std::string Ev(const std::string& fields) {
    return R"({"type": "Test.Everything", "fields": {)" + fields + "}}";
}

// A valid template with no components. It loads by itself, so a refusal must come from the
// reference wanting a data asset, or a component on the root.
const std::string kTemplate = R"({"template": {"name": "T"}})";
// A valid data asset, used both for references that want an object and as the file that the escape
// cases try to reach from outside the content folder.
const std::string kUnit = R"({"asset": {"type": "Test.Unit"}})";

// Rows are filled by position, and field and message come after file and object, so those two are
// written out although they equal the defaults. The rows go from unknown types and keys, through
// wrong values, lists and nested records, to references by id, references to assets, required
// references and duplicate ids. Ids are checked against the scene in SceneWith: "@o" is the
// Test.Other on Tower1, which is why it fails as a Ref to an object and as a Ref to a Test.Target,
// and why using "o" again on Tower2 is a duplicate.
std::vector<BadCase> Cases() {
    // Prefix of the expected field for rows built with Ev: ev + "an[2]" is Test.Everything.an[2],
    // the third item of the list. Numeric rows sit beyond what the field can hold: 3000000000 is
    // above the 32-bit maximum of 2147483647, and 1e300 is a valid double but too large for a
    // float. For a fault in a referenced file the message carries a second full place, such as
    // units/bad.json: bad: Test.Unit.fSpeed, where the object is the file's name without its
    // extension.
    const std::string ev = "Test.Everything.";
    return {
        {"UnknownComponentType",
         R"({"type": "Test.Nope"})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "components[1]",
         "unknown component type \"Test.Nope\""},
        {"AssetTypeAsComponent",
         R"({"type": "Test.Unit"})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "components[1]",
         "unknown component type \"Test.Unit\""},
        {"UnknownComponentKey",
         R"({"type": "Test.Target", "feilds": {}})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "components[1]",
         "unknown key \"feilds\""},
        {"UnknownField",
         R"({"type": "Test.Target", "fields": {"nValu": 1}})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "Test.Target.nValu",
         "unknown field of Test.Target"},
        {"WrongTypeFloat",
         Ev(R"("f": "fast")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "f",
         "expected a number, got a string"},
        {"WrongTypeBool",
         Ev(R"("b": 1)"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "b",
         "expected true or false, got a number"},
        {"FractionalInt",
         Ev(R"("n": 1.5)"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "n",
         "not a 32-bit integer"},
        {"IntOutOfRange",
         Ev(R"("n": 3000000000)"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "n",
         "not a 32-bit integer"},
        {"FloatOutOfRange",
         Ev(R"("f": 1e300)"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "f",
         "out of range for a float"},
        {"UnknownEnumName",
         Ev(R"("mood": "Furious")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "mood",
         "\"Furious\" is not a value of Mood"},
        {"UnknownEnumNumber",
         Ev(R"("mood": 4)"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "mood",
         "4 is not a value of Mood"},
        {"VectorSize",
         Ev(R"("v3": [1, 2])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "v3",
         "expected [x, y, z], got an array"},
        {"ZeroQuaternion",
         Ev(R"("q": [0, 0, 0, 0])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "q",
         "zero length"},
        {"BadColour",
         Ev(R"("col": "#12345")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "col",
         "expected [r, g, b]"},
        {"Vector4ListIsNotAColourList",
         Ev(R"("av4": ["#FF0000"])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "av4[0]",
         "expected [x, y, z, w], got a string"},
        {"ColourListTakesHex",
         Ev(R"("acol": ["#FF0000", "red"])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "acol[1]",
         "\"#RRGGBB[AA]\""},
        {"UnknownMaskLayer",
         Ev(R"("lm": ["Player", "Lava"])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "lm",
         "unknown layer \"Lava\""},
        {"ListItem",
         Ev(R"("an": [1, 2, "three"])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "an[2]",
         "expected an integer, got a string"},
        {"NestedRecordField",
         Ev(R"("outer": {"inner": {"nLevl": 1}})"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "outer.inner.nLevl",
         "unknown field of Stats"},
        {"RecordInList",
         Ev(R"("aStats": [{}, {"fRate": true}])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "aStats[1].fRate",
         "expected a number, got a boolean"},
        {"DanglingId",
         Ev(R"("go": "@ghost")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "no object or component has \"@id\": \"ghost\""},
        {"DanglingIdInList",
         Ev(R"("aGo": ["@level", "@ghost"])"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "aGo[1]",
         "\"ghost\""},
        {"ObjectRefToComponent",
         Ev(R"("go": "@o")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "is a Test.Other component"},
        {"TransformRefToComponent",
         Ev(R"("tr": "@t2")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "tr",
         "is a Test.Target component"},
        {"ComponentRefToOtherType",
         Ev(R"("target": "@o")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "target",
         "\"@o\" is a Test.Other, not a Test.Target"},
        {"ComponentRefToObjectWithout",
         Ev(R"("target": "@tower1")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "target",
         "names the object Tower1, which has no Test.Target"},
        {"AssetRefToId",
         Ev(R"("unit": "@level")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "needs \"asset:path\""},
        {"AssetRefToTemplate",
         Ev(R"("unit": "asset:templates/t.json")"),
         {{"templates/t.json", kTemplate}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "is a template; Ref<Test.Unit> needs a data asset"},
        {"AssetRefToOtherAssetType",
         Ev(R"("unit": "asset:units/o.json")"),
         {{"units/o.json", R"({"asset": {"type": "Test.OtherAsset"}})"}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "is a Test.OtherAsset, not a Test.Unit"},
        {"ObjectRefToDataAsset",
         Ev(R"("go": "asset:units/u.json")"),
         {{"units/u.json", kUnit}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "is a data asset; Ref<GameObject> needs a template"},
        {"ComponentRefToTemplateWithout",
         Ev(R"("target": "asset:templates/t.json")"),
         {{"templates/t.json", kTemplate}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "target",
         "has no Test.Target on its root"},
        {"MissingAssetFile",
         Ev(R"("unit": "asset:units/missing.json")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "no asset file \"units/missing.json\""},
        {"EscapeDotDot",
         Ev(R"("unit": "asset:../outside.json")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "leads outside the content folder"},
        {"EscapeDeepDotDot",
         Ev(R"("unit": "asset:units/../../outside.json")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "leads outside the content folder"},
        {"EscapeAbsolute",
         Ev(R"("unit": "asset:/etc/passwd")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "is absolute"},
        {"EscapeSymlink",
         Ev(R"("unit": "asset:linked/outside.json")"),
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "leads outside the content folder"},
        {"FaultInReferencedAsset",
         Ev(R"("unit": "asset:units/bad.json")"),
         {{"units/bad.json", R"({"asset": {"type": "Test.Unit", "fields": {"fSpeed": "x"}}})"}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "unit",
         "units/bad.json: bad: Test.Unit.fSpeed: expected a number, got a string"},
        {"FaultInReferencedTemplate",
         Ev(R"("go": "asset:templates/bad.json")"),
         {{"templates/bad.json",
           R"({"template": {"name": "B", "children": [{"name": "C", "layer": "Lava"}]}})"}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "templates/bad.json: B/C: layer: unknown layer \"Lava\""},
        {"AssetCycle",
         Ev(R"("go": "asset:templates/loop.json")"),
         {{"templates/loop.json",
           R"({"template": {"name": "L", "components": [{"type": "Test.Everything",
               "fields": {"go": "asset:templates/loop.json"}}]}})"}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "(a cycle)"},
        {"SceneReferenced",
         Ev(R"("go": "asset:scenes/other.json")"),
         {{"scenes/other.json", R"({"scene": []})"}},
         "scenes/level.json",
         "Level/Towers/Tower2",
         ev + "go",
         "is a scene"},
        {"RequiredReferenceMissing",
         R"({"type": "Test.Needy"})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "Test.Needy.target",
         "a required reference, not set"},
        {"RequiredReferenceToAMissingId",
         R"({"type": "Test.Needy", "fields": {"target": "@nobody"}})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "Test.Needy.target",
         "no object or component has \"@id\": \"nobody\""},
        {"DuplicateId",
         R"({"type": "Test.Other", "@id": "o"})",
         {},
         "scenes/level.json",
         "Level/Towers/Tower2",
         "Test.Other.@id",
         "\"o\" is already used in this file"},
    };
}

// Each row gets a new fixture, and with it an engine and a content folder of its own, so no file
// or loaded asset carries over from one row to the next.
class BadFileTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFileTest, IsRefusedWithFileObjectAndFieldAndSpawnsNothing) {
    const BadCase& c = GetParam();
    std::filesystem::create_directories(base);
    // Both "../outside.json" and "units/../../outside.json" lead from the content folder to this
    // file. It exists and is a valid unit, so the refusal must come from where the path leads and
    // not from a missing file.
    std::ofstream(base / "outside.json") << kUnit;
    std::filesystem::create_directories(base / "elsewhere");
    std::ofstream(base / "elsewhere" / "outside.json") << kUnit;
    // Here the path "linked/outside.json" contains no "..", and only following the link shows that
    // it leaves the content folder. A check on the text of the path alone would let it through.
    std::filesystem::create_directory_symlink(base / "elsewhere", dir / "linked");
    for (const auto& [path, text] : c.files)
        Write(path, text);
    Write("scenes/level.json", SceneWith(c.components));
    // The call log is reached through the type and not through an object, so calls noted by an
    // earlier test must not be counted here.
    Probe::Calls().clear();

    LoadError err;
    EXPECT_FALSE(LoadScene(*eng, "scenes/level.json", &err));
    EXPECT_EQ(err.file, c.file);
    EXPECT_EQ(err.object, c.object);
    EXPECT_EQ(err.field, c.field);
    EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
    // The readable form joins file, object and field with colons, in that order, before the
    // message.
    const std::string text = err.ToString();
    EXPECT_NE(text.find(c.file + ": " + c.object + ": " + c.field + ": "), std::string::npos)
        << text;
    // First and Level are sound objects, yet they must not remain: a scene is loaded whole or not
    // at all.
    EXPECT_TRUE(eng->roots().empty());
    // One frame gives any object that slipped in the chance to run its callbacks, even one that is
    // no longer among the roots. The probes would record that.
    eng->Step();
    EXPECT_TRUE(Probe::Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadCase>& i) {
                             // GoogleTest makes this part of the test's name, so row names must be
                             // unique and made of letters, digits and underscores.
                             return std::string(i.param.name);
                         });

// Faults outside a component: the object's own keys and the file as a whole.
struct FileCase {
    const char* name;
    // The whole file, not a piece set into a scene, so a row can also get the top level wrong.
    std::string text;
    // Empty when the fault belongs to the file and not to an object in it. A child that is no
    // object has no name to give, so its parent A is named.
    std::string object;
    // A key of the object itself, without a component type before it, as in transform.pos. Empty
    // when no single key is at fault.
    std::string field;
    std::string message;
};

// A separate fixture class is needed because the parameter type differs from that of BadFileTest.
class BadSceneTextTest : public ContentTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BadSceneTextTest, IsRefused) {
    const FileCase& c = GetParam();
    Write("scenes/s.json", c.text);
    LoadError err;
    EXPECT_FALSE(LoadScene(*eng, "scenes/s.json", &err));
    EXPECT_EQ(err.file, "scenes/s.json");
    EXPECT_EQ(err.object, c.object);
    EXPECT_EQ(err.field, c.field);
    EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
    EXPECT_TRUE(eng->roots().empty());
}

// Unlike the component cases, these fail on what surrounds the components. Layer 32 is the first
// number past the valid 0-31. NotAScene is a well-formed template file, so it is refused for its
// kind and not for its syntax, and TwoKinds has two keys that are each valid alone.
// InstanceOfAsset points at layers.json, which the fixture copies into each content folder: the
// file is there, so the refusal is about what it holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTextTest,
    ::testing::Values(
        FileCase{"UnknownLayer", R"({"scene": [{"name": "A", "layer": "Lava"}]})", "A", "layer",
                 "unknown layer \"Lava\""},
        FileCase{"LayerNumberOutOfRange", R"({"scene": [{"name": "A", "layer": 32}]})", "A",
                 "layer", "0-31"},
        FileCase{"UnknownTag", R"({"scene": [{"name": "A", "tag": "Boss"}]})", "A", "tag",
                 "unknown tag \"Boss\""},
        FileCase{"ActiveNotBool", R"({"scene": [{"name": "A", "active": "yes"}]})", "A", "active",
                 "expected true or false"},
        FileCase{"UnknownObjectKey", R"({"scene": [{"name": "A", "colour": 1}]})", "A", "colour",
                 "unknown key of an object"},
        FileCase{"UnknownTransformKey",
                 R"({"scene": [{"name": "A", "transform": {"pos": [0, 0, 0]}}]})", "A",
                 "transform.pos", "unknown key of a transform"},
        FileCase{"BadRotation", R"({"scene": [{"name": "A", "transform": {"rotation": [1, 2]}}]})",
                 "A", "transform.rotation", "Euler degrees or a quaternion"},
        FileCase{"ChildNotObject", R"({"scene": [{"name": "A", "children": [3]}]})", "A", "",
                 "expected an object, got a number"},
        FileCase{"ComponentsNotArray", R"({"scene": [{"name": "A", "components": {}}]})", "A",
                 "components", "expected an array"},
        FileCase{"NotAScene", R"({"template": {"name": "A"}})", "", "", "is not a scene file"},
        FileCase{"UnknownTopKey", R"({"scenes": []})", "", "", "unknown key \"scenes\""},
        FileCase{"TwoKinds", R"({"scene": [], "template": {}})", "", "", "only one of"},
        FileCase{"TopNotObject", R"([1, 2])", "", "", "expected an object"},
        FileCase{"SceneNotArray", R"({"scene": {}})", "", "scene", "expected an array"},
        FileCase{"InstanceOfAsset",
                 R"({"scene": [{"name": "A", "instance": "asset:layers.json"}]})", "A", "instance",
                 "layers.json"}),
    [](const ::testing::TestParamInfo<FileCase>& i) { return std::string(i.param.name); });

// Required references are checked once the file's "@id" references are resolved, so one given
// by id satisfies the check.
TEST_F(ContentTest, ARequiredReferenceGivenByIdIsCheckedOnceResolved) {
    // Test.Needy is the same component that fails in the table when its target is unset or names
    // an unknown id; here the id exists, so the load must succeed.
    Write("scenes/level.json", SceneWith(R"({"type": "Test.Needy", "fields": {"target": "@t2"}})"));
    LoadError err;
    ASSERT_TRUE(LoadScene(*eng, "scenes/level.json", &err)) << err.ToString();
    const engine::GameObject* tower = eng->Find("Tower2");
    ASSERT_NE(tower, nullptr);
    // "@t2" is on the Test.Target of Tower2 itself, so the resolved reference can be compared with
    // the component found on the same object.
    EXPECT_EQ(tower->GetComponent<Needy>()->target.get(), tower->GetComponent<Target>());
}

TEST_F(ContentTest, MalformedJsonNamesLineAndColumn) {
    // Lines and columns count from 1. In the third line four spaces come first, the brace is
    // column 5, "name" takes 6 to 11, the colon 12 and a space 13, which puts the closing brace at
    // 14.
    Write("scenes/broken.json", "{\n  \"scene\": [\n    {\"name\": }\n  ]\n}\n");
    LoadError err;
    ASSERT_FALSE(LoadScene(*eng, "scenes/broken.json", &err));
    EXPECT_EQ(err.file, "scenes/broken.json");
    EXPECT_EQ(err.line, 3);
    EXPECT_EQ(err.column, 14);  // the "}" where a value should be
    EXPECT_NE(err.message.find("malformed JSON"), std::string::npos) << err.message;
    // With a place in the text to give, the readable form has file:line:column before the message,
    // where the cases above have object and field.
    EXPECT_NE(err.ToString().find("scenes/broken.json:3:14: malformed JSON"), std::string::npos)
        << err.ToString();
}

// The JSON parser ends at a NUL; what follows (here an unterminated string ending in a backslash)
// must be neither accepted nor scanned past its end.
TEST_F(ContentTest, ANulByteIsMalformedWithItsPlace) {
    Write("scenes/nul.json", std::string("{\"scene\": []}\n\0\"x\\", 18));
    LoadError err;
    ASSERT_FALSE(LoadScene(*eng, "scenes/nul.json", &err));
    EXPECT_EQ(err.line, 2);
    EXPECT_EQ(err.column, 1);
    EXPECT_NE(err.message.find("NUL byte"), std::string::npos) << err.message;
}

TEST_F(ContentTest, ANumberBeyondDoubleIsMalformedNotThrown) {
    LoadError err;
    // The largest double is about 1.8e308, so this number can't be held. The test wants a
    // LoadError back; an exception leaving LoadSceneText would fail it.
    EXPECT_FALSE(LoadSceneText(
        *eng, R"({"scene": [{"transform": {"position": [0.7e71137, 0, 0]}}]})", "big.json", &err));
    // No such file exists: the name passed along with the text is what errors report.
    EXPECT_EQ(err.file, "big.json");
    EXPECT_NE(err.message.find("malformed JSON: number overflow"), std::string::npos)
        << err.message;
}

TEST_F(ContentTest, DeepNestingIsRefusedNotOverflowed) {
    std::string text = R"({"scene": [)";
    // Each pass opens an object and its children array, so 150 passes give 300 levels of brackets
    // inside the scene's own two. The second loop closes them in pairs, which keeps the text well
    // formed: depth is the sole reason to refuse it.
    for (int i = 0; i < 150; ++i)
        text += R"({"name": "n", "children": [)";
    for (int i = 0; i < 150; ++i)
        text += "]}";
    text += "]}";
    LoadError err;
    EXPECT_FALSE(LoadSceneText(*eng, text, "deep.json", &err));
    EXPECT_NE(err.message.find("nested more than"), std::string::npos) << err.message;
}

TEST_F(ContentTest, LongChainsOfAssetReferencesAreRefused) {
    // t0 -> t1 -> ... -> t19, each template pointing at the next.
    for (int i = 0; i < 20; ++i) {
        // fmt, not "t" + std::to_string(i): GCC 12 at -O3 reports a bogus overlap for that.
        std::string next = i < 19 ? fmt::format("\"asset:t{}.json\"", i + 1) : "null";
        // The last file, t19, holds null instead of a reference, which ends the chain without a
        // fault of its own, as the field isn't a required one.
        Write(fmt::format("t{}.json", i),
              R"({"template": {"components": [{"type": "Test.Everything", "fields": {"go": )" +
                  next + "}}]}}");
    }
    LoadError err;
    // Starting at t0 the chain is 20 files long, over the limit of 16. No file appears twice, so
    // this is the depth limit at work and not the check for cycles.
    EXPECT_EQ(db().LoadTemplate("t0.json", &err), nullptr);
    EXPECT_NE(err.message.find("nested more than 16 files deep"), std::string::npos) << err.message;
    // From t10 to t19 there are 10 files, which fits. Loading it straight after the refusal also
    // shows that the failed chain, which ran through some of the same files, leaves nothing behind
    // that blocks a later load.
    EXPECT_NE(db().LoadTemplate("t10.json", &err), nullptr) << err.ToString();
}

TEST_F(ContentTest, AFailedAssetIsNotCachedAndAFixedOneLoads) {
    // An array where fSpeed wants a number: the JSON and the asset type are fine, so the load
    // fails while the field is being read.
    Write("units/u.json", R"({"asset": {"type": "Test.Unit", "fields": {"fSpeed": []}}})");
    LoadError err;
    EXPECT_EQ(db().LoadAsset("units/u.json", &err), nullptr);
    EXPECT_EQ(err.field, "Test.Unit.fSpeed");
    // A half-read asset kept under this path would be handed out by the next load in place of the
    // corrected file.
    EXPECT_FALSE(db().IsLoaded("units/u.json"));
    // Same path and same database, with just the value put right, so the load below succeeds only
    // if the file is read again.
    Write("units/u.json", R"({"asset": {"type": "Test.Unit", "fields": {"fSpeed": 2}}})");
    Unit* u = db().Load<Unit>("units/u.json", &err);
    ASSERT_NE(u, nullptr) << err.ToString();
    EXPECT_FLOAT_EQ(u->fSpeed, 2.0f);
    // The asset is loaded by now, and the type asked for must still be checked against the one the
    // file declares. Asking for the wrong type gives null and an error, not a pointer to a
    // Test.Unit under another type.
    EXPECT_EQ(db().Load<HeroUnit>("units/u.json", &err), nullptr);
    EXPECT_NE(err.message.find("is a Test.Unit, not a Test.HeroUnit"), std::string::npos);
}

}  // namespace
}  // namespace ctest
