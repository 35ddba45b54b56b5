// A MeshFilter next to a spline mesh generator draws the generator's road: one submesh per
// channel, refreshed when the road is made anew, never shared between copies.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "support/engine_fixture.h"

using namespace engine;
using engine::splines::SplineMeshGenerator;
using engine::splines::SplinePath;

namespace {

class SplineRoadTest : public testing_support::EngineTest {
protected:
    // A straight road of `length` along +Z with a full-length road channel and a danger stretch.
    GameObject* Road(float length) {
        GameObject* go = eng->CreateGameObject("Road");
        auto* path = go->AddComponent<SplinePath>();
        path->type = splines::SplineType::Linear;
        path->SetPoints({Vector3(0, 0, 0), Vector3(0, 0, length)});
        auto* gen = go->AddComponent<SplineMeshGenerator>();
        gen->width = 3.0f;
        gen->AddChannel("road");
        gen->AddChannel("danger", 0.4, 0.6);
        // The road is made before the filter is added, so the filter finds finished geometry and
        // tests can read its mesh without stepping a frame.
        gen->Regenerate();
        go->AddComponent<MeshFilter>();
        go->AddComponent<MeshRenderer>();
        return go;
    }
};

TEST_F(SplineRoadTest, FilterTakesTheGeneratorsChannelsAsSubmeshes) {
    GameObject* go = Road(10.0f);
    const auto* filter = go->GetComponent<MeshFilter>();
    const auto* gen = go->GetComponent<SplineMeshGenerator>();
    ASSERT_TRUE(filter->mesh);
    const Mesh& mesh = *filter->mesh;
    const splines::SplineMeshData& data = gen->mesh();
    ASSERT_EQ(mesh.submeshCount(), 2u);
    EXPECT_EQ(mesh.vertexCount(), data.vertexCount());
    // Submesh i must cover the same index range as channel i, because materials are matched by
    // slot. The count check is needed as well: two empty ranges would also compare equal.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mesh.submeshes()[i].indexStart, data.submeshes[i].indexStart);
        EXPECT_EQ(mesh.submeshes()[i].indexCount, data.submeshes[i].indexCount);
        EXPECT_GT(mesh.submeshes()[i].indexCount, 0u);
    }
    // One colour per vertex shows that the generator's colours came across along with the
    // positions.
    EXPECT_EQ(mesh.colors().size(), mesh.vertexCount());
    // The renderer is culled by the road's bounds: 3 wide, 10 long.
    const Bounds b = go->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(b.min().z, 0.0f, 1e-4f);
    EXPECT_NEAR(b.max().z, 10.0f, 1e-4f);
}

TEST_F(SplineRoadTest, ReshapedPathReachesTheMeshAtTheNextFrameAndOnlyThen) {
    GameObject* go = Road(10.0f);
    const auto* filter = go->GetComponent<MeshFilter>();
    // These frames let any refresh left over from setting up the road happen before the version is
    // noted, so a later change of version means a real copy.
    Frames(2);
    const std::uint32_t settled = filter->mesh->version();
    Frames(3);
    EXPECT_EQ(filter->mesh->version(), settled) << "an unchanged road is not copied again";

    // Regenerate is not called here: the one frame that follows has to rebuild the road from the
    // new points and also copy it into the filter's mesh.
    go->GetComponent<SplinePath>()->SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 25)});
    Frames(1);
    EXPECT_NE(filter->mesh->version(), settled);
    EXPECT_NEAR(go->GetComponent<MeshRenderer>()->bounds().max().z, 25.0f, 1e-4f);

    // A channel emptied by its clip range keeps its submesh slot, so materials stay in step.
    go->GetComponent<SplineMeshGenerator>()->GetChannel(1)->clipTo = 0.4;
    // The channel still starts at 0.4, so its range is now 0.4 to 0.4 and holds no geometry. The
    // field is written directly, and the next frame must notice it.
    Frames(1);
    ASSERT_EQ(filter->mesh->submeshCount(), 2u);
    EXPECT_EQ(filter->mesh->submeshes()[1].indexCount, 0u);
}

TEST_F(SplineRoadTest, CopiesDrawTheirOwnRoad) {
    GameObject* original = Road(10.0f);
    GameObject* copy = eng->Instantiate(*original);
    const auto& a = original->GetComponent<MeshFilter>()->mesh;
    const auto& b = copy->GetComponent<MeshFilter>()->mesh;
    ASSERT_TRUE(a && b);
    // The pointers are compared, not the contents: with one shared mesh, reshaping either road
    // would change both.
    EXPECT_NE(a, b);
    // The copied filter must point at the generator on its own object; a link to the original's
    // generator would make it follow the wrong road.
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->generator(),
              copy->GetComponent<SplineMeshGenerator>());

    copy->GetComponent<SplinePath>()->SetPoints({Vector3(0, 0, 0), Vector3(0, 0, 4)});
    Frames(1);
    // The copy shrinks to 4 while the original keeps its 10, so the refresh reached one mesh and
    // left the other alone.
    EXPECT_NEAR(copy->GetComponent<MeshRenderer>()->bounds().max().z, 4.0f, 1e-4f);
    EXPECT_NEAR(original->GetComponent<MeshRenderer>()->bounds().max().z, 10.0f, 1e-4f);
}

TEST_F(SplineRoadTest, DisabledOrDestroyedFiltersLeaveTheRenderWorld) {
    GameObject* one = Road(10.0f);
    GameObject* two = Road(5.0f);
    RenderWorld& world = RenderWorld::Of(*eng);
    // Both filters draw a generator's road, which is what puts them on this list. Switching an
    // object off takes its filter out at once, while the destroyed one is checked after a frame
    // has passed.
    EXPECT_EQ(world.fedFilters().size(), 2u);
    one->SetActive(false);
    EXPECT_EQ(world.fedFilters().size(), 1u);
    eng->Destroy(two);
    Frames(1);
    EXPECT_TRUE(world.fedFilters().empty());
    one->SetActive(true);
    // Exactly one entry must return: the filter that was switched on again, listed once, with
    // nothing left of the destroyed road.
    ASSERT_EQ(world.fedFilters().size(), 1u);
    EXPECT_EQ(world.fedFilters()[0], one->GetComponent<MeshFilter>());
}

}  // namespace
