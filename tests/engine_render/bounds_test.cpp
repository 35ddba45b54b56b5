/*
 * Checks the boxes that mesh, skinned mesh and text renderers report against values worked out by
 * hand. The fixtures build on one engine test base, and world() fetches the render world that
 * supplies the primitive meshes. Tests change transforms and read the bounds straight away, so
 * bounds have to reflect the current transforms without a frame in between. Poses and text anchors
 * are table-driven, with the expected box in each row.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class WorldBoundsTest : public testing_support::EngineTest {
protected:
    RenderWorld& world() { return RenderWorld::Of(*eng); }
};

// One row of the pose table: local poses for parent and child, then the expected world box.
// Extents are half sizes, so a unit box has 0.5 on each axis. The what field becomes the test
// name, so it must be unique and hold only letters, digits and underscores.
struct PoseCase {
    const char* what;
    Vector3 parentPos;
    Vector3 parentScale;
    Vector3 pos;
    Vector3 eulerDeg;
    Vector3 scale;
    Vector3 center;
    Vector3 extents;
};

class WorldBoundsPoseTest : public WorldBoundsTest,
                            public ::testing::WithParamInterface<PoseCase> {};

TEST_P(WorldBoundsPoseTest, BoxBoundsFollowTheTransform) {
    const PoseCase& c = GetParam();
    GameObject* parent = eng->CreateGameObject("parent");
    parent->transform()->SetLocalPosition(c.parentPos);
    parent->transform()->SetLocalScale(c.parentScale);
    GameObject* box = world().CreatePrimitive(PrimitiveType::Box, parent->transform());
    box->transform()->SetLocalPosition(c.pos);
    box->transform()->SetLocalEulerAngles(c.eulerDeg);
    box->transform()->SetLocalScale(c.scale);
    // No frame runs between setting the pose and this read.
    const Bounds b = box->GetComponent<MeshRenderer>()->bounds();
    ExpectNear(b.center, c.center);
    ExpectNear(b.extents, c.extents);
}

// In the underParent row the parent's scale acts on the child's offset and on its size: the centre
// is 10 + 2 * 1 = 12 and the extents are 2 * 0.5 = 1.
INSTANTIATE_TEST_SUITE_P(
    Poses, WorldBoundsPoseTest,
    ::testing::Values(PoseCase{"identity", Vector3(0), Vector3(1), Vector3(0), Vector3(0),
                               Vector3(1), Vector3(0), Vector3(0.5f)},
                      PoseCase{"moved", Vector3(0), Vector3(1), Vector3(3, 4, 5), Vector3(0),
                               Vector3(1), Vector3(3, 4, 5), Vector3(0.5f)},
                      PoseCase{"scaled", Vector3(0), Vector3(1), Vector3(0), Vector3(0),
                               Vector3(2, 4, 6), Vector3(0), Vector3(1, 2, 3)},
                      // A unit box turned 45° about Y reaches sqrt(2)/2 along X and Z.
                      PoseCase{"turned", Vector3(0), Vector3(1), Vector3(0), Vector3(0, 45, 0),
                               Vector3(1), Vector3(0), Vector3(0.70710678f, 0.5f, 0.70710678f)},
                      PoseCase{"underParent", Vector3(10, 0, 0), Vector3(2), Vector3(1, 0, 0),
                               Vector3(0), Vector3(1), Vector3(12, 0, 0), Vector3(1)}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WorldBoundsTest, TowerHeightFromWorldBounds) {
    // A liquid tower: a cylinder 2 tall scaled to 3 gives a 6-unit liquid range.
    GameObject* tower = world().CreatePrimitive(PrimitiveType::Cylinder);
    tower->transform()->SetLocalScale(Vector3(1, 3, 1));
    // The scaled cylinder reaches 3 units either side of its centre, so raising it by 3 puts its
    // bottom at 0.
    tower->transform()->SetLocalPosition(Vector3(0, 3, 0));
    const Bounds b = tower->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.size().y, 6.0f, 1e-4f);
    EXPECT_NEAR(b.min().y, 0.0f, 1e-4f);
}

TEST_F(WorldBoundsTest, WithoutMeshTheBoundsArePointAtTheObject) {
    GameObject* go = eng->CreateGameObject("empty");
    go->transform()->SetLocalPosition(Vector3(1, 2, 3));
    auto* r = go->AddComponent<MeshRenderer>();
    Bounds local;
    // With no mesh there is no local box and the call returns false, while bounds() still gives a
    // zero-sized box at the object's position.
    EXPECT_FALSE(r->GetLocalBounds(local));
    EXPECT_EQ(r->bounds(), Bounds(Vector3(1, 2, 3), Vector3(0.0f)));
    // The filter is added after the renderer and after a first bounds() call, so the renderer must
    // not hold on to its earlier answer.
    go->AddComponent<MeshFilter>()->mesh = world().PrimitiveMesh(PrimitiveType::Sphere);
    ExpectNear(r->bounds().extents, Vector3(0.5f));
}

TEST_F(WorldBoundsTest, SkinnedPartsFollowTheirBones) {
    GameObject* body = eng->CreateGameObject("body");
    GameObject* arm = eng->CreateGameObject("arm", body->transform());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    // A part with a null bone follows the body itself; the next one follows the arm.
    skin->parts.push_back({world().PrimitiveMesh(PrimitiveType::Box), nullptr, 0});
    skin->parts.push_back({world().PrimitiveMesh(PrimitiveType::Box), arm->transform(), 0});
    // Two boxes of 12 triangles each.
    EXPECT_EQ(skin->triangleCount(), 24u);

    arm->transform()->SetLocalPosition(Vector3(3, 0, 0));
    Bounds b = skin->bounds();
    ExpectNear(b.min(), Vector3(-0.5f));
    // The arm's box spans 2.5 to 3.5 on X and the body's spans -0.5 to 0.5, so the union runs from
    // -0.5 to 3.5.
    ExpectNear(b.max(), Vector3(3.5f, 0.5f, 0.5f));

    body->transform()->SetLocalPosition(Vector3(0, 10, 0));
    b = skin->bounds();
    // The arm is a child of the body and rises with it, so the lowest point is 10 - 0.5 = 9.5.
    ExpectNear(b.min(), Vector3(-0.5f, 9.5f, -0.5f));
    Bounds local;
    ASSERT_TRUE(skin->GetLocalBounds(local));
    // Local bounds are relative to the body, so its move by 10 does not show here.
    ExpectNear(local.max(), Vector3(3.5f, 0.5f, 0.5f));

    // A destroyed bone leaves its part at the body.
    eng->Destroy(arm);
    // The bounds are read only after a frame has run, once the destroy has taken effect.
    Frames(1);
    ExpectNear(skin->bounds().max(), Vector3(0.5f, 10.5f, 0.5f));
}

// Expected corners of the label's local box for one anchor; the text is flat, so z stays 0.
struct AnchorCase {
    TextAnchor anchor;
    Vector3 min;
    Vector3 max;
};

class TextBoundsTest : public WorldBoundsTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextBoundsTest, AnchorPlacesTheBox) {
    auto* label = eng->CreateGameObject("label")->AddComponent<TextMesh>();
    // Two lines, the longest five code points (one of them two bytes long).
    label->SetText("NOW SAFE\nTO PASS");
    // This replaces the text set above, and the expected sizes belong to it. The literal is split
    // because c, d, e and f are hex digits and would otherwise be read as part of the \xA9 escape.
    label->SetText(
        "ab\n\xC3\xA9"
        "cdef");
    label->characterSize = 1.0f;
    label->anchor = GetParam().anchor;
    EXPECT_EQ(label->lineCount(), 2);
    // Counted in code points: the second line has six bytes but five characters.
    EXPECT_EQ(label->longestLine(), 5u);
    Bounds b;
    ASSERT_TRUE(label->GetLocalBounds(b));
    ExpectNear(b.min(), GetParam().min);
    ExpectNear(b.max(), GetParam().max);
}

// All rows describe the same box, 3 wide and 2 high: five characters at 0.6 and two lines at 1.
// The anchor only decides which point of the box lies at the origin.
INSTANTIATE_TEST_SUITE_P(
    Anchors, TextBoundsTest,
    ::testing::Values(AnchorCase{TextAnchor::UpperLeft, Vector3(0, -2, 0), Vector3(3, 0, 0)},
                      AnchorCase{TextAnchor::MiddleCenter, Vector3(-1.5f, -1, 0),
                                 Vector3(1.5f, 1, 0)},
                      AnchorCase{TextAnchor::LowerRight, Vector3(-3, 0, 0), Vector3(0, 2, 0)}));

}  // namespace
