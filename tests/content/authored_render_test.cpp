// What authored rendering data turns into once loaded: material files shared as one material,
// primitives shared as one mesh per engine, scene render settings copied into the engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/asset_database.h"
#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine_content/content_fixture.h"

namespace {

// Writes a small content tree before each test: two materials and a box template that refers to
// one of them. Tests then load scene text or the template and compare pointers, because sharing
// means the same object and not merely equal values.
class AuthoredRender : public ctest::ContentTest {
protected:
    AuthoredRender() {
        Write("materials/road.json", R"({ "asset": { "type": "engine.Material", "fields": {
            "shader": "Standard", "color": "#FF0000",
            "vectors": [ { "name": "_PlanePosition", "value": [0, 0.5, 0, 0] } ] } } })");
        // Names no shader; the tests use this file for its colour and its identity only.
        Write("materials/lane.json",
              R"({ "asset": { "type": "engine.Material", "fields": { "color": "#00FF00" } } })");
        Write("templates/box.json", R"({ "template": { "name": "Box", "components": [
            { "type": "engine.MeshFilter", "fields": { "primitive": "Box" } },
            { "type": "engine.MeshRenderer",
              "fields": { "materialAssets": ["asset:materials/road.json"] } } ] } })");
    }

    // Records the loader's error text on failure and also returns the result, because an EXPECT
    // inside a helper does not stop the test. Callers wrap it in ASSERT_TRUE so that they never
    // look up objects of a scene that failed to load.
    bool Load(const std::string& text) {
        engine::LoadError error;
        const bool ok = engine::LoadSceneText(*eng, text, "scene.json", &error);
        EXPECT_TRUE(ok) << error.ToString();
        return ok;
    }
    // Looks at root objects only and returns the first match, or null. The tests use the result
    // unchecked, so the name must be that of a root in the scene they loaded.
    engine::GameObject* Find(const std::string& name) {
        for (const auto& g : eng->roots())
            if (g->name() == name)
                return g.get();
        return nullptr;
    }
};

TEST_F(AuthoredRender, RenderersNamingOneMaterialFileShareOneMaterial) {
    ASSERT_TRUE(Load(R"({ "scene": [
        { "name": "A", "components": [ { "type": "engine.MeshRenderer", "fields": {
            "materialAssets": ["asset:materials/road.json", "asset:materials/lane.json"] } } ] },
        { "name": "B", "components": [ { "type": "engine.MeshRenderer", "fields": {
            "materialAssets": ["asset:materials/road.json"] } } ] } ] })"));
    // Slots follow the order in the file: A has road in slot 0 and lane in slot 1, while B has
    // road in slot 0.
    auto* a = Find("A")->GetComponent<engine::MeshRenderer>();
    auto* b = Find("B")->GetComponent<engine::MeshRenderer>();
    ASSERT_EQ(a->materialCount(), 2u);
    ASSERT_EQ(b->materialCount(), 1u);
    EXPECT_EQ(a->sharedMaterial(0), b->sharedMaterial(0));
    EXPECT_EQ(a->sharedMaterial(0)->shader, "Standard");
    EXPECT_EQ(a->sharedMaterial(0)->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(a->sharedMaterial(0)->GetVector("_PlanePosition"), engine::Vector4(0, 0.5f, 0, 0));
    // A six-digit colour has no alpha part and loads as opaque, so "#00FF00" gives (0, 1, 0, 1).
    EXPECT_EQ(a->sharedMaterial(1)->color(), engine::Color(0, 1, 0, 1));

    // A theme written to the file's material reaches every user; an instance stays apart.
    auto* asset = db().Load<engine::MaterialAsset>("materials/road.json");
    ASSERT_NE(asset, nullptr);
    // The colour goes from red to blue through the asset, and B shows it without a reload because
    // it holds the same object.
    asset->material()->SetColor(engine::Color(0, 0, 1, 1));
    EXPECT_EQ(b->sharedMaterial(0)->color(), engine::Color(0, 0, 1, 1));
    // material() gives B an instance of its own, unlike sharedMaterial(), so turning it white
    // leaves A blue.
    b->material(0)->SetColor(engine::Color(1, 1, 1, 1));
    EXPECT_EQ(a->sharedMaterial(0)->color(), engine::Color(0, 0, 1, 1));
}

TEST_F(AuthoredRender, MaterialsSetByCodeAreKept) {
    auto* tmpl = db().LoadTemplate("templates/box.json");
    ASSERT_NE(tmpl, nullptr);
    auto own = std::make_shared<engine::Material>("Unlit");
    // The template still names road.json in materialAssets, so this checks that the file reference
    // does not replace a list that is already filled. It is set before Instantiate so that the
    // copy carries it.
    tmpl->GetComponent<engine::MeshRenderer>()->materials = {own};
    engine::GameObject* copy = eng->Instantiate(*tmpl);
    // The copy points at the very same material, not at a clone of it.
    EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>()->sharedMaterial(0), own.get());
}

TEST_F(AuthoredRender, CopiesOfATemplateShareItsPrimitiveMeshAndMaterial) {
    auto* tmpl = db().LoadTemplate("templates/box.json");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* one = eng->Instantiate(*tmpl);
    engine::GameObject* two = eng->Instantiate(*tmpl);
    auto* f1 = one->GetComponent<engine::MeshFilter>();
    auto* f2 = two->GetComponent<engine::MeshFilter>();
    // Checked first, since two empty meshes would also compare equal below.
    ASSERT_TRUE(f1->mesh);
    EXPECT_EQ(f1->mesh, f2->mesh);
    EXPECT_EQ(one->GetComponent<engine::MeshRenderer>()->sharedMaterial(0),
              two->GetComponent<engine::MeshRenderer>()->sharedMaterial(0));
    // The unit box, scaled by the transform.
    one->transform()->SetLocalScale(engine::Vector3(2, 4, 2));
    // The box has side 1 and the Y scale is 4, so the world bounds are 4 high; the shared mesh
    // itself is not resized.
    const engine::Bounds b = one->GetComponent<engine::MeshRenderer>()->bounds();
    EXPECT_NEAR(b.size().y, 4.0f, 1e-4f);
}

TEST_F(AuthoredRender, EachPrimitiveGivesItsShapeAndAMeshSetByCodeIsKept) {
    ASSERT_TRUE(Load(R"({ "scene": [
        { "name": "Sphere", "components": [ { "type": "engine.MeshFilter",
            "fields": { "primitive": "Sphere" } } ] },
        { "name": "Plane", "components": [ { "type": "engine.MeshFilter",
            "fields": { "primitive": "Plane" } } ] },
        { "name": "None", "components": [ { "type": "engine.MeshFilter" } ] } ] })"));
    const auto& sphere = Find("Sphere")->GetComponent<engine::MeshFilter>()->mesh;
    const auto& plane = Find("Plane")->GetComponent<engine::MeshFilter>()->mesh;
    // Both meshes are dereferenced next, so the test stops here if either is empty.
    ASSERT_TRUE(sphere && plane);
    EXPECT_NEAR(sphere->bounds().size().x, 1.0f, 1e-4f);  // diameter 1
    // The plane is 10 units wide at scale 1 and has no thickness, unlike the unit-sized sphere and
    // box.
    EXPECT_NEAR(plane->bounds().size().x, 10.0f, 1e-4f);
    EXPECT_NEAR(plane->bounds().size().y, 0.0f, 1e-4f);
    // Without a primitive field the filter stays empty; no default shape is put in.
    EXPECT_FALSE(Find("None")->GetComponent<engine::MeshFilter>()->mesh);

    auto* tmpl = db().LoadTemplate("templates/box.json");
    ASSERT_NE(tmpl, nullptr);
    auto own = std::make_shared<engine::Mesh>("own");
    // The template asks for "Box", yet the mesh set here has to win in the copy.
    tmpl->GetComponent<engine::MeshFilter>()->mesh = own;
    engine::GameObject* copy = eng->Instantiate(*tmpl);
    EXPECT_EQ(copy->GetComponent<engine::MeshFilter>()->mesh, own);
}

TEST_F(AuthoredRender, ParticleSystemTakesItsMaterialFile) {
    ASSERT_TRUE(Load(R"({ "scene": [ { "name": "Fx", "components": [
        { "type": "engine.ParticleSystem",
          "fields": { "materialAsset": "asset:materials/lane.json", "playOnAwake": false } } ] } ] })"));
    auto* ps = Find("Fx")->GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(ps->material);
    // Loading the file again through the database gives the same material object, so the system
    // shares it with any renderer that names the file.
    EXPECT_EQ(ps->material, db().Load<engine::MaterialAsset>("materials/lane.json")->material());
}

TEST_F(AuthoredRender, SceneRenderSettingsReachTheEngine) {
    ASSERT_TRUE(Load(R"({ "scene": [ { "name": "Look", "components": [
        { "type": "engine.SceneRenderSettings", "fields": {
            "fog": true, "fogColor": "#336699", "fogMode": "Linear", "fogStartDistance": 10,
            "fogEndDistance": 50, "ambientLight": [0.5, 0.5, 0.5, 1],
            "skybox": "asset:materials/lane.json" } } ] } ] })"));
    // Read straight after loading, with no frame stepped in between, so the settings have to be
    // copied as part of the load.
    const auto& rs = eng->Extension<engine::RenderSettings>();
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogMode, engine::FogMode::Linear);
    // 0x33 is 51, and 51 / 255 is 0.2; the tolerance allows for rounding in the conversion. The
    // values checked exactly below, such as 10, 50 and 0.5, have exact float forms.
    EXPECT_NEAR(rs.fogColor.r, 0x33 / 255.0f, 1e-5f);
    EXPECT_EQ(rs.fogStartDistance, 10.0f);
    EXPECT_EQ(rs.fogEndDistance, 50.0f);
    EXPECT_EQ(rs.ambientLight, engine::Color(0.5f, 0.5f, 0.5f, 1));
    // The skybox is the file's shared material too, so a change made through the asset would reach
    // it.
    EXPECT_EQ(rs.skybox, db().Load<engine::MaterialAsset>("materials/lane.json")->material());
}

}  // namespace
