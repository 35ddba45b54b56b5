// Round primitives small on screen draw from coarser copies; everything else draws as built.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitive_lod.h"
#include "engine/render/render_world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

TEST(PrimitiveLod, SegmentsKeepTheOutlineWithinHalfAPixel) {
    struct Case {
        float pixels;
        int segments;
    };
    // A side of n segments sags r (1 - cos(pi / n)) inside a circle of radius r: half a pixel at
    // 7.46 px across for 6, 13.1 for 8, 29.3 for 12 and 52.1 for 16.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 6},   {7.4f, 6},   {7.6f, 8},   {13.0f, 8},   {13.3f, 12}, {29.2f, 12},
        {29.5f, 16}, {52.0f, 16}, {52.3f, 24}, {500.0f, 24}, {inf, 24},   {std::nanf(""), 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LodSegments(c.pixels), c.segments) << c.pixels << " px";
}

TEST(PrimitiveLod, ScreenDiameterFollowsDepthAndTarget) {
    EXPECT_FLOAT_EQ(ScreenDiameter(1.0f, 10.0f, 2.0f, 1000), 200.0f);
    EXPECT_FLOAT_EQ(ScreenDiameter(1.0f, 20.0f, 2.0f, 1000), 100.0f);
    EXPECT_FLOAT_EQ(ScreenDiameter(1.0f, 10.0f, 2.0f, 500), 100.0f);
    EXPECT_TRUE(std::isinf(ScreenDiameter(1.0f, 0.5f, 2.0f, 1000))) << "eye inside";
    EXPECT_TRUE(std::isinf(ScreenDiameter(1.0f, -4.0f, 2.0f, 1000))) << "behind the eye";
}

class PrimitiveLodsTest : public testing_support::EngineTest {};

TEST_F(PrimitiveLodsTest, RoundPrimitivesGetCoarserCopiesOfTheSameShape) {
    const PrimitiveType round[] = {PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    PrimitiveLods& lods = PrimitiveLods::Of(*eng);
    for (PrimitiveType t : round) {
        SCOPED_TRACE(MeshBuilder::Name(t));
        const Mesh* full = RenderWorld::Of(*eng).PrimitiveMesh(t).get();
        EXPECT_EQ(lods.For(full, 400.0f), full);
        const Mesh* mid = lods.For(full, 18.0f);
        const Mesh* small = lods.For(full, 4.0f);
        ASSERT_NE(mid, full);
        ASSERT_NE(small, mid);
        EXPECT_LT(mid->triangleCount(), full->triangleCount());
        EXPECT_LT(small->triangleCount(), mid->triangleCount());
        EXPECT_EQ(small->submeshCount(), full->submeshCount());
        // Same shape: the boxes match (the coarse ring may sit inside the round one).
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(small->bounds().max()[a], full->bounds().max()[a], 0.08f);
            EXPECT_NEAR(small->bounds().min()[a], full->bounds().min()[a], 0.08f);
        }
        EXPECT_EQ(lods.For(full, 4.0f), small) << "made once";
    }
}

TEST_F(PrimitiveLodsTest, OtherMeshesDrawAsBuilt) {
    PrimitiveLods& lods = PrimitiveLods::Of(*eng);
    const Mesh* box = RenderWorld::Of(*eng).PrimitiveMesh(PrimitiveType::Box).get();
    EXPECT_EQ(lods.For(box, 2.0f), box);
    auto own = MeshBuilder::Create(PrimitiveType::Sphere);  // a sphere nobody registered
    EXPECT_EQ(lods.For(own.get(), 2.0f), own.get());
}

// The round section decides, not the length: a thin capsule (a minion's arm) far off goes coarse
// however long it is, and a sphere takes its widest axis.
TEST_F(PrimitiveLodsTest, ViewPicksByTheRoundSectionOnScreen) {
    PrimitiveLods& lods = PrimitiveLods::Of(*eng);
    CameraView view;
    view.view = glm::lookAt(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    view.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.1f, 100.0f);
    const int height = 960;
    auto pixels = [&](float radius) {
        return ScreenDiameter(radius, 10.0f, view.projection[1][1], height);
    };
    struct Case {
        PrimitiveType type;
        Vector3 scale;
        float radius;  // of the round section the scale gives
    };
    const Case cases[] = {
        {PrimitiveType::Capsule, {0.1f, 4.0f, 0.1f}, 0.05f},
        {PrimitiveType::Capsule, {0.1f, 4.0f, 0.3f}, 0.15f},
        {PrimitiveType::Cylinder, {2.0f, 0.1f, 2.0f}, 1.0f},
        {PrimitiveType::Sphere, {0.2f, 0.6f, 0.2f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MeshBuilder::Name(c.type));
        const Mesh* full = RenderWorld::Of(*eng).PrimitiveMesh(c.type).get();
        const Matrix4 model = glm::scale(Matrix4(1.0f), c.scale);
        EXPECT_EQ(lods.ForView(full, model, view, height), lods.For(full, pixels(c.radius)));
    }
    // Right at the eye the full mesh draws.
    const Mesh* sphere = RenderWorld::Of(*eng).PrimitiveMesh(PrimitiveType::Sphere).get();
    const Matrix4 atEye = glm::translate(Matrix4(1.0f), Vector3(0, 0, 10));
    EXPECT_EQ(lods.ForView(sphere, atEye, view, height), sphere);
}

// Content picks primitives through MeshFilter: those are registered too.
TEST_F(PrimitiveLodsTest, ContentPrimitivesAreRegistered) {
    GameObject* g = eng->CreateGameObject("pickup");
    auto* filter = g->AddComponent<MeshFilter>();
    filter->primitive = MeshPrimitive::Sphere;  // as content sets it, before the mesh is taken
    filter->EnsureMesh();
    ASSERT_TRUE(filter->mesh);
    EXPECT_NE(PrimitiveLods::Of(*eng).For(filter->mesh.get(), 4.0f), filter->mesh.get());
}

}  // namespace
