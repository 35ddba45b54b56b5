// A SkinnedMeshRenderer that gathers its parts from the mesh objects under it: one body drawn
// once, tinted as one, following its bones, copied with bones of its own.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class SkinnedPartsTest : public testing_support::EngineTest {
protected:
    // Model (the renderer) > Body > {Torso, Head} and Model > Leg: three mesh objects, the head
    // in a material of its own. Children are added before the object is created, as content does.
    std::unique_ptr<GameObject> Character() {
        auto model = std::make_unique<GameObject>("Model");
        GameObject* body = model->AddChild(std::make_unique<GameObject>("Body"));
        Part(*body, "Torso", MeshPrimitive::Box, skin, Vector3(0, 1, 0));
        Part(*body, "Head", MeshPrimitive::Sphere, hair, Vector3(0, 2, 0));
        Part(*model, "Leg", MeshPrimitive::Capsule, skin, Vector3(0.3f, 0, 0));
        model->AddComponent<SkinnedMeshRenderer>()->partsFromChildren = true;
        return model;
    }
    static GameObject* Part(GameObject& parent, const char* name, MeshPrimitive shape,
                            const std::shared_ptr<Material>& m, const Vector3& at) {
        GameObject* go = parent.AddChild(std::make_unique<GameObject>(name));
        go->transform()->SetLocalPosition(at);
        go->AddComponent<MeshFilter>()->primitive = shape;
        go->AddComponent<MeshRenderer>()->materials.push_back(m);
        return go;
    }
    static const GameObject* Child(const GameObject& go, const char* name) {
        for (const auto& c : go.children()) {
            if (c->name() == name)
                return c.get();
            if (const GameObject* deeper = Child(*c, name))
                return deeper;
        }
        return nullptr;
    }

    std::shared_ptr<Material> skin = std::make_shared<Material>("Standard");
    std::shared_ptr<Material> hair = std::make_shared<Material>("Standard");
};

TEST_F(SkinnedPartsTest, GathersChildMeshesAsPartsAndDrawsThemOnce) {
    GameObject* model = eng->AddToScene(Character());
    auto* body = model->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(body->parts.size(), 3u);
    ASSERT_EQ(body->materialCount(), 2u) << "equal materials share a slot";
    EXPECT_EQ(body->sharedMaterial(0), skin.get());
    EXPECT_EQ(body->sharedMaterial(1), hair.get());
    const GameObject* head = Child(*model, "Head");
    for (const SkinnedMeshPart& p : body->parts) {
        ASSERT_TRUE(p.mesh);
        EXPECT_EQ(p.materialIndex, p.bone.get() == head->transform() ? 1 : 0);
    }
    // Only the body is listed for drawing; the mesh objects are switched off.
    const auto listed = RenderWorld::Of(*eng).renderers();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], body);
    EXPECT_FALSE(head->GetComponent<MeshRenderer>()->enabled());

    // Tinting the body's own material 0 reaches the skin parts, not the shared material.
    body->material(0)->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(body->sharedMaterial(0)->color(), Color(1, 0, 0, 1));
    EXPECT_NE(skin->color(), Color(1, 0, 0, 1));
}

TEST_F(SkinnedPartsTest, PartsFollowTheirBonesAndCopiesTakeTheirOwn) {
    GameObject* model = eng->AddToScene(Character());
    auto* body = model->GetComponent<SkinnedMeshRenderer>();
    GameObject* copy = eng->Instantiate(*model);
    copy->transform()->SetLocalPosition(Vector3(10, 0, 0));
    auto* copyBody = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(copyBody->parts.size(), 3u);
    for (const SkinnedMeshPart& p : copyBody->parts)
        EXPECT_EQ(p.bone.get()->root(), copy->transform());
    EXPECT_GT(copyBody->bounds().min().x, 8.0f);

    // Raising the head bone lifts the top of the body's bounds.
    const float top = body->bounds().max().y;
    const_cast<GameObject*>(Child(*model, "Head"))->transform()->SetLocalPosition(Vector3(0, 5, 0));
    EXPECT_NEAR(body->bounds().max().y, top + 3.0f, 1e-4f);

    // Re-enabling does not gather again.
    model->SetActive(false);
    model->SetActive(true);
    EXPECT_EQ(body->parts.size(), 3u);
}

}  // namespace
