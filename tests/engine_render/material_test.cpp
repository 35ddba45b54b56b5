/*
 * Checks materials as bags of named, typed properties, and how renderers share them. A property
 * name maps to an integer id, and values can be read or written by either. A renderer slot starts
 * out pointing at a shared material; sharedMaterial() only looks at it, while material() replaces
 * it with a private copy on first use. The renderer tests all turn on which of the two was called
 * and on what the slot holds at that moment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

TEST(MaterialTest, WellKnownNamesHaveFixedIds) {
    EXPECT_EQ(Material::PropertyToID("_Color"), Material::kColor);
    EXPECT_EQ(Material::PropertyToID("_TintColor"), Material::kTintColor);
    EXPECT_EQ(Material::PropertyToID("_PlanePosition"), Material::kPlanePosition);
    EXPECT_EQ(Material::PropertyToID("_MainTex"), Material::kMainTex);
    // A name without a constant gets an id on first use. Asking again must give the same id, and
    // the id must lead back to the name. The empty name gets none and gives -1.
    const int id = Material::PropertyToID("_Glossiness");
    EXPECT_EQ(Material::PropertyToID("_Glossiness"), id);
    EXPECT_EQ(Material::PropertyName(id), "_Glossiness");
    EXPECT_EQ(Material::PropertyToID(""), -1);
}

TEST(MaterialTest, PropertiesByKind) {
    Material m("Liquid");
    EXPECT_FALSE(m.HasProperty("_PlanePosition"));
    // Reading a property that was not set gives zero rather than an error, so HasProperty is the
    // way to tell unset from zero.
    EXPECT_EQ(m.GetVector("_PlanePosition"), Vector4(0.0f));

    m.SetVector("_PlanePosition", Vector4(0, 0.68f, 0, 0));
    m.SetColor(Color(0.1f, 0.2f, 0.3f, 1));
    m.SetFloat("_Fill", 0.5f);
    m.SetTexture("_MainTex", "textures/paint.png");
    EXPECT_EQ(m.GetVector(Material::kPlanePosition), Vector4(0, 0.68f, 0, 0));
    EXPECT_EQ(m.GetColor("_Color"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(m.color(), m.GetColor(Material::kColor));
    EXPECT_FLOAT_EQ(m.GetFloat("_Fill"), 0.5f);
    EXPECT_EQ(m.mainTexture(), "textures/paint.png");
    // A property read as another kind is not there.
    EXPECT_EQ(m.GetColor("_PlanePosition"), Color(0.0f));
    EXPECT_EQ(m.GetTexture("_Color"), "");
    EXPECT_EQ(m.GetFloat("_NeverWritten_"), 0.0f);

    const std::uint32_t v = m.version();
    // Overwriting a value still raises the version, which lets a holder of the old number notice
    // the change, but adds no entry: the count stays at 4 for _PlanePosition, _Color, _Fill and
    // _MainTex.
    m.SetColor("_Color", Color(1));
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.properties().size(), 4u);
    EXPECT_TRUE(m.RemoveProperty(Material::kMainTex));
    EXPECT_FALSE(m.HasProperty("_MainTex"));
}

class RendererMaterialTest : public testing_support::EngineTest {
protected:
    // Gives a box three slots that share one material, so a test can change one slot and watch the
    // others, or compare two renderers.
    MeshRenderer* MakeRenderer(const char* name) {
        GameObject* go = RenderWorld::Of(*eng).CreatePrimitive(PrimitiveType::Box);
        go->SetName(name);
        auto* r = go->GetComponent<MeshRenderer>();
        r->materials = {road, road, road};
        return r;
    }
    // Built anew for each test, since gtest constructs a fresh fixture every time; colour changes
    // do not carry over.
    std::shared_ptr<Material> road = [] {
        auto m = std::make_shared<Material>("Standard");
        m->name = "Road";
        m->SetColor(Color(0, 0, 1, 1));
        return m;
    }();
};

TEST_F(RendererMaterialTest, FirstWriteMakesAnInstanceAndLeavesTheSharedOneAlone) {
    MeshRenderer* a = MakeRenderer("a");
    MeshRenderer* b = MakeRenderer("b");
    EXPECT_EQ(a->sharedMaterial(2), road.get());
    EXPECT_FALSE(a->HasOwnMaterial(2));

    // This call alone makes the copy, even before anything is written. Code that only wants to
    // read should use sharedMaterial() to keep the slot shared.
    Material* own = a->material(2);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, road.get());
    EXPECT_TRUE(a->HasOwnMaterial(2));
    EXPECT_EQ(own->color(), Color(0, 0, 1, 1));  // starts as a copy
    EXPECT_EQ(own->shader, "Standard");
    EXPECT_EQ(own->name, "Road (Instance)");
    own->SetColor(Color(1, 0, 0, 1));

    EXPECT_EQ(road->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(b->sharedMaterial(2)->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(a->sharedMaterial(0), road.get());  // other slots still shared
    EXPECT_EQ(a->material(2), own);               // one instance per slot
    // The instance has taken the slot's place, so sharedMaterial() now returns it and later writes
    // to the road material no longer reach this slot.
    EXPECT_EQ(a->sharedMaterial(2), own);

    // Writing the shared material still reaches every renderer that has not made its own.
    road->SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(b->sharedMaterial(2)->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a->sharedMaterial(0)->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a->material(2)->color(), Color(1, 0, 0, 1));
}

TEST_F(RendererMaterialTest, MissingSlotsGiveNull) {
    MeshRenderer* a = MakeRenderer("a");
    // Slots run from 0 to 2, so 3 is past the end. An empty slot inside the range also gives null
    // and still counts as a slot.
    EXPECT_EQ(a->material(3), nullptr);
    a->materials[1] = nullptr;
    EXPECT_EQ(a->material(1), nullptr);
    EXPECT_EQ(a->materialCount(), 3u);
}

TEST_F(RendererMaterialTest, ReassignedSlotIsSharedAgain) {
    MeshRenderer* a = MakeRenderer("a");
    a->material(0)->SetColor(Color(1, 0, 0, 1));
    // Writes the slot directly, with no call on the renderer, so ownership has to follow from what
    // the slot holds now. The next material() call copies the blue road material, not the red
    // instance made before.
    a->materials[0] = road;
    EXPECT_FALSE(a->HasOwnMaterial(0));
    Material* second = a->material(0);
    EXPECT_NE(second, road.get());
    EXPECT_EQ(second->color(), Color(0, 0, 1, 1));
}

TEST_F(RendererMaterialTest, CopiesOfAnObjectMakeTheirOwnInstances) {
    MeshRenderer* a = MakeRenderer("a");
    Material* own = a->material(0);
    own->SetColor(Color(1, 0, 0, 1));

    GameObject* copy = eng->Instantiate(*a->gameObject());
    auto* c = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(c, a);
    EXPECT_EQ(c->sharedMaterial(0), own);  // shares what the original had, as authored
    // The copy points at the same material but does not own it, so its first material() call makes
    // another instance. Treating it as owned would let a write to one object recolour both.
    EXPECT_FALSE(c->HasOwnMaterial(0));
    Material* copyOwn = c->material(0);
    EXPECT_NE(copyOwn, own);
    copyOwn->SetColor(Color(0, 0, 0, 1));  // darkening one enemy leaves the other alone
    EXPECT_EQ(own->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(road->color(), Color(0, 0, 1, 1));
}

}  // namespace
