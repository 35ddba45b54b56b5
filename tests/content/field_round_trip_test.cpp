// Every engine and framework type a designer authors: one field read from a content file, written
// back by the content writer and compared with what the file said. A missing registration, a
// field bound to the wrong member or a kind the writer cannot express shows up as a mismatch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/asset_database.h"
#include "engine/content/content_writer.h"
#include "engine/content/fields.h"
#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/render/material_asset.h"
#include "engine_content/content_fixture.h"

namespace {

using Json = nlohmann::json;

// One probe of one field. `type`, `field` and `value` are pasted as raw text into the scene that
// SceneWith builds, and `value` is also parsed on its own as the expected result, so it has to be
// complete JSON by itself: a string carries its own escaped quotes. `extra` is pasted after the
// value behind a comma, so it holds whole "key": value members without a leading comma.
struct Row {
    const char* type;
    const char* field;
    const char* value;            // JSON as written in a content file
    const char* extra = nullptr;  // other fields the object needs to be writable
};

// The writer names every layer of a mask, and a camera sees all 32 by default.
constexpr const char* kCameraMask = R"("cullingMask": ["Default"])";

// Values are given as the writer spells them (colours as four numbers, enums by name), so the
// comparison is plain; numbers compare with a float's tolerance.
const Row kRows[] = {
    {"Engine.Rigidbody", "mass", "2.5"},
    {"Engine.Rigidbody", "constraints", "\"FreezeRotation\""},
    {"Engine.BoxCollider", "size", "[1, 2, 3]"},
    {"Engine.BoxCollider", "isTrigger", "true"},
    {"Engine.SphereCollider", "center", "[0, 0.5, 0]"},
    {"Engine.SphereCollider", "radius", "0.75"},
    {"Engine.CapsuleCollider", "height", "3.5"},
    {"Engine.CapsuleCollider", "direction", "2"},
    {"engine.MeshFilter", "primitive", "\"Cylinder\""},
    {"engine.MeshRenderer", "materialAssets", "[\"asset:materials/m.json\"]"},
    {"engine.Camera", "fieldOfView", "42", kCameraMask},
    {"engine.Camera", "cullingMask", "[\"Player\", \"Minion\"]"},
    {"engine.Camera", "clearFlags", "\"SolidColor\"", kCameraMask},
    {"engine.Camera", "backgroundColor", "[0.25, 0.5, 0.75, 1]", kCameraMask},
    {"engine.Light", "color", "[1, 0.5, 0.25, 1]"},
    {"engine.Light", "intensity", "0.5"},
    {"engine.ParticleSystem", "rateOverTime", "25"},
    {"engine.ParticleSystem", "shape", "\"Sphere\""},
    {"engine.ParticleSystem", "materialAsset", "\"asset:materials/m.json\""},
    {"engine.TextMesh", "text", "\"WAIT\\nHERE\""},
    {"engine.TextMesh", "anchor", "\"LowerLeft\""},
    {"engine.TextMesh", "materialAssets", "[\"asset:materials/m.json\"]"},
    {"engine.SceneRenderSettings", "fogMode", "\"Linear\""},
    {"engine.SceneRenderSettings", "skybox", "\"asset:materials/m.json\""},
    {"engine.splines.SplinePath", "points", "[[0, 0, 0], [10, 0, 0], [10, 0, 10]]"},
    {"engine.splines.SplinePath", "closed", "true"},
    {"engine.splines.SplineFollower", "followSpeed", "3"},
    {"engine.splines.SplineFollower", "wrapMode", "\"PingPong\""},
    {"engine.splines.SplineFollower", "direction", "\"Backward\""},
    {"engine.splines.SplinePositioner", "fraction", "0.25"},
    {"engine.splines.JunctionNode", "connections", "[{\"path\": null, \"pointIndex\": 2}]"},
    {"engine.splines.SplineMeshGenerator", "channels",
     "[{\"name\": \"road\"}, {\"name\": \"danger\", \"clipFrom\": 0.25, \"clipTo\": 0.5}]"},
    {"engine.ui.Canvas", "referenceResolution", "[720, 1280]"},
    {"engine.ui.RectTransform", "sizeDelta", "[300, 120]"},
    {"engine.ui.Image", "fillAmount", "0.5"},
    {"engine.ui.Image", "color", "[1, 0, 0, 0.5]"},
    {"engine.ui.Text", "text", "\"PLAY\""},
    {"engine.ui.Text", "alignment", "\"UpperRight\""},
    {"engine.ui.Button", "interactable", "false"},
    {"engine.ui.Button", "colors", "{\"pressedColor\": [0.5, 0.5, 0.5, 1]}"},
    {"engine.ui.Slider", "maxValue", "100"},
    {"engine.ui.Slider", "direction", "\"BottomToTop\""},
    {"engine.ui.CanvasGroup", "alpha", "0.5"},
    {"engine.ui.View", "showAnimation", "{\"duration\": 0.5, \"scale\": true}"},
    {"Engine.Animator", "controllerPath", "\"animation/player.json\""},
    {"Engine.Animator", "speed", "1.5"},
    {"Corvane.Pooling.PoolingManager", "listObjectsToPool",
     "[{\"strLayerName\": \"Minion\", \"nCount\": 4, \"bExpandableList\": true}]"},
    {"Corvane.Pooling.TimedAutoDestroyPooledObject", "fDestroyAfterSecs", "1.5"},
    {"Corvane.Framework.Level.LevelManager", "aLevelThemes",
     "[{\"acolSkyColors\": [[154, 216, 240, 255]], \"acolGroundColors\": [[1, 2, 3, 4]]}]"},
    {"Corvane.Framework.Utility.ObjectManagement.TimedSelfDestroyer", "fDuration", "2"},
};

// References to objects of the file: written back as the "@id" of the same object.
const Row kRefRows[] = {
    {"engine.splines.SplineFollower", "spline", "\"@target\""},
    {"engine.splines.SplinePositioner", "spline", "\"@target\""},
    {"engine.splines.SplineMeshGenerator", "spline", "\"@target\""},
    {"engine.ui.Button", "targetGraphic", "\"@target\""},
    {"engine.ui.Slider", "fillRect", "\"@target\""},
    {"Corvane.Framework.Level.LevelManager", "trLevelPlatformHolder", "\"@target\""},
    {"Corvane.Framework.Level.LevelManager", "trLevelPooledObjectsHolder", "\"@target\""},
};

// The component a reference row's target object carries, so that "@target" fits the field.
const char* TargetComponent(const std::string& field) {
    // The choice goes by field name alone, so "spline" serves the follower, the positioner and the
    // mesh generator alike. A new row in kRefRows whose field refers to a component needs a branch
    // here, or its target is built without that component.
    if (field == "spline")
        return "engine.splines.SplinePath";
    if (field == "targetGraphic")
        return "engine.ui.Image";
    if (field == "fillRect")
        return "engine.ui.RectTransform";
    // Null makes SceneWith leave out the child's "components" key. The two holder fields of
    // LevelManager take this path, with a bare object as their target.
    return nullptr;
}

// Types with nothing to author: they load by name and are found on the object.
const char* const kNoFieldTypes[] = {
    "Corvane.Framework.Game.State",
    "Corvane.Framework.Game.Motor",
    "Corvane.Game.Storage.InventoryManager",
    "Corvane.Game.Storage.PlayerStatsManager",
    "Corvane.Analytics.AnalyticsVeyra",
    "Corvane.Analytics.AnalyticsSocial",
    "Corvane.Game.Utility.Auxiliary.HapticsHelper",
};

// The comparison is one-sided: `want` is what the content file said and `got` is what the writer
// produced. Swapping them would turn each field the writer adds to a record into a mismatch.
bool SameJson(const Json& want, const Json& got) {
    // The tolerance is absolute up to a magnitude of 1 and relative above it: a wanted 0.75 may be
    // off by 0.00001, a wanted 1280 by 0.0128. A plain == would reject values that lost digits on
    // their way through a float.
    if (want.is_number() && got.is_number())
        return std::fabs(want.get<double>() - got.get<double>()) <=
               1e-5 * std::max(1.0, std::fabs(want.get<double>()));
    if (want.is_object()) {
        // A record lists only what the file set; the writer writes every field.
        if (!got.is_object())
            return false;
        // {"name": "road"} therefore matches a written channel that also has clip values, while a
        // wanted key that was not written is a mismatch. contains() has to come first, because
        // at() throws on a missing key.
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!got.contains(it.key()) || !SameJson(it.value(), got.at(it.key())))
                return false;
        return true;
    }
    // Lists are stricter than records: length and order both count, so a dropped, added or moved
    // element fails, even though a record inside the list may still carry more keys than the file
    // set.
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size())
            return false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (!SameJson(want[i], got[i]))
                return false;
        return true;
    }
    // Strings, booleans, null and values of different kinds end up here. A number wanted where a
    // string was written is unequal, and the null path in the JunctionNode row has to come back as
    // null.
    return want == got;
}

// Carries a row from text to objects with Build and picks the result out of the written file with
// WrittenComponent. The engine, the asset database and Write come from ContentTest.
class FieldRoundTrip : public ctest::ContentTest {
protected:
    // Several rows refer to "asset:materials/m.json". Writing it in the constructor puts the file
    // in place before a test body builds its first scene.
    FieldRoundTrip() {
        Write("materials/m.json",
              R"({ "asset": { "type": "engine.Material", "fields": { "color": "#FF0000" } } })");
    }

    // Builds one object (plus an optional target child) from text; null with the error noted.
    std::unique_ptr<engine::GameObject> Build(const std::string& text) {
        // `roots` owns what the scene text produced. The first root is moved out to the caller and
        // anything else is destroyed with the vector on return.
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        engine::LoadError error;
        if (!engine::BuildSceneText(*eng, text, "round_trip.json", roots, error)) {
            ADD_FAILURE() << error.ToString();
            return nullptr;
        }
        // An ASSERT_ macro returns void and cannot be used in a function with a result, so this
        // check does not stop the function and the empty case is handled again below.
        EXPECT_EQ(roots.size(), 1u);
        return roots.empty() ? nullptr : std::move(roots[0]);
    }

    // The written file's first component of the given type on the root.
    static const Json* WrittenComponent(const Json& file, const std::string& type) {
        // The result points into `file`, so the parsed document has to outlive it; callers keep it
        // in a local rather than parsing inside the call. With two components of the same type the
        // first one wins.
        for (const Json& c : file.at("template").at("components"))
            if (c["type"] == type)
                return &c;
        return nullptr;
    }
};

// Lays out one root, "Probe", with the component under test, and one child, "Target", whose "@id"
// is what "@target" in kRefRows resolves to. The row {"Engine.Rigidbody", "mass", "2.5"} yields
// "fields": { "mass": 2.5 }. Nothing is escaped on the way, so a slip in a row shows up as a
// failed build.
std::string SceneWith(const Row& row, const char* targetComponent) {
    // The child's object is left open here so that the component list can be appended; its closing
    // brace follows after the condition.
    std::string child = R"({ "name": "Target", "@id": "target")";
    if (targetComponent)
        child += std::string(R"(, "components": [ { "type": ")") + targetComponent + "\" } ]";
    child += " }";
    return std::string(R"({ "scene": [ { "name": "Probe", "components": [ { "type": ")") +
           row.type + R"(", "fields": { ")" + row.field + "\": " + row.value +
           (row.extra ? std::string(", ") + row.extra : std::string()) +
           " } } ], \"children\": [ " + child + " ] } ] }";
}

// A row that does not build or compares unequal is recorded and the loop goes on, so one run can
// name several bad fields. A failed ASSERT_, as when the writer refuses an object, ends the whole
// test at that row.
TEST_F(FieldRoundTrip, EachAuthoredFieldIsWrittenBackAsRead) {
    engine::ContentWriter writer(*eng);
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.type) + "." + row.field);
        auto root = Build(SceneWith(row, nullptr));
        // Build has already recorded the failure, so skipping the row does not hide it.
        if (!root)
            continue;
        std::string out, error;
        ASSERT_TRUE(writer.WriteTemplate(*root, out, error)) << error;
        const Json file = Json::parse(out);
        const Json* c = WrittenComponent(file, row.type);
        ASSERT_NE(c, nullptr) << out;
        // The order matters: at("fields") is reached only once contains() has found the key, so a
        // missing one is reported with the written text instead of an exception.
        ASSERT_TRUE(c->contains("fields") && c->at("fields").contains(row.field)) << out;
        const Json& got = c->at("fields").at(row.field);
        // The row's value goes first, as SameJson expects.
        EXPECT_TRUE(SameJson(Json::parse(row.value), got)) << "wrote " << got.dump();
    }
}

// The literal "@target" is not expected back. The test reads the ids from the written child and
// checks that the reference equals one of them, so the writer is free to choose its own.
TEST_F(FieldRoundTrip, ReferencesPointAtTheSameObjectAfterWriting) {
    engine::ContentWriter writer(*eng);
    for (const Row& row : kRefRows) {
        SCOPED_TRACE(std::string(row.type) + "." + row.field);
        auto root = Build(SceneWith(row, TargetComponent(row.field)));
        if (!root)
            continue;
        std::string out, error;
        ASSERT_TRUE(writer.WriteTemplate(*root, out, error)) << error;
        const Json file = Json::parse(out);
        const Json* c = WrittenComponent(file, row.type);
        ASSERT_NE(c, nullptr) << out;
        ASSERT_TRUE(c->contains("fields") && c->at("fields").contains(row.field)) << out;
        const Json& ref = c->at("fields").at(row.field);
        // A reference that was lost and written as null stops here, before it is compared with an
        // id.
        ASSERT_TRUE(ref.is_string()) << out;
        // The probe has a single child, so index 0 is the target; the name check confirms it.
        const Json& child = file.at("template").at("children").at(0);
        ASSERT_EQ(child.at("name"), "Target");
        // A component reference names the component; an object or transform one the object.
        bool found = child.contains("@id") && ref == "@" + child.at("@id").get<std::string>();
        // Either form of id is accepted, so a row need not say whether its field names an object
        // or a component. The list is optional because the holder rows build a target without
        // components.
        if (child.contains("components"))
            for (const Json& tc : child.at("components"))
                found =
                    found || (tc.contains("@id") && ref == "@" + tc.at("@id").get<std::string>());
        EXPECT_TRUE(found) << out;
    }
}

// Covers registration alone: the type is found by name, has no fields, and a scene that names it
// ends up with that component on its root.
TEST_F(FieldRoundTrip, TypesWithoutFieldsLoadByName) {
    for (const char* type : kNoFieldTypes) {
        SCOPED_TRACE(type);
        const engine::TypeInfo* info = engine::TypeInfo::Find(type);
        ASSERT_NE(info, nullptr);
        // A type that gains an authored field fails here, which is the sign to move it from this
        // list to kRows.
        EXPECT_TRUE(info->fields.empty());
        auto root =
            Build(std::string(R"({ "scene": [ { "name": "M", "components": [ { "type": ")") + type +
                  "\" } ] } ] }");
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->GetComponent(*info), nullptr);
    }
}

// Takes the asset route instead of the scene route: the material is loaded through the database
// and written with WriteAsset.
TEST_F(FieldRoundTrip, MaterialAssetWritesBackItsProperties) {
    // Each property list gets one entry. Colours are four numbers, unlike the "#FF0000" in m.json,
    // because they are compared with the written form directly.
    Write("materials/liquid.json", R"({ "asset": { "type": "engine.Material", "fields": {
        "shader": "PaintLiquid", "color": [0.5, 0.5, 0.5, 1],
        "colors": [ { "name": "_TintColor", "value": [0, 1, 0, 1] } ],
        "vectors": [ { "name": "_PlanePosition", "value": [0, 0.25, 0, 0] } ],
        "floats": [ { "name": "_Gloss", "value": 0.75 } ],
        "textures": [ { "name": "_MainTex", "texture": "paint" } ] } } })");
    engine::LoadError error;
    auto* asset = db().Load<engine::MaterialAsset>("materials/liquid.json", &error);
    ASSERT_NE(asset, nullptr) << error.ToString();
    std::string out, why;
    ASSERT_TRUE(engine::ContentWriter(*eng).WriteAsset(*asset, out, why)) << why;
    // The fields are copied into a value of their own, since the parsed document is a temporary
    // that is gone after this statement.
    const Json fields = Json::parse(out).at("asset").at("fields");
    EXPECT_EQ(fields.at("shader"), "PaintLiquid");
    EXPECT_TRUE(SameJson(Json::parse("[0.5, 0.5, 0.5, 1]"), fields.at("color"))) << out;
    // Lists must match in length, so a second entry written beside _TintColor would fail too.
    EXPECT_TRUE(SameJson(Json::parse(R"([{"name": "_TintColor", "value": [0, 1, 0, 1]}])"),
                         fields.at("colors")))
        << out;
    EXPECT_TRUE(SameJson(Json::parse(R"([{"name": "_PlanePosition", "value": [0, 0.25, 0, 0]}])"),
                         fields.at("vectors")))
        << out;
    EXPECT_TRUE(
        SameJson(Json::parse(R"([{"name": "_Gloss", "value": 0.75}])"), fields.at("floats")));
    EXPECT_TRUE(SameJson(Json::parse(R"([{"name": "_MainTex", "texture": "paint"}])"),
                         fields.at("textures")));
}

}  // namespace
