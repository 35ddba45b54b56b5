/*
 * Checks the mesh builders, the way a mesh takes or refuses raw arrays, and bounds under a
 * transform. The builder cases run one set of rules over each primitive: counts, bounds, unit
 * normals, indices in range and outward winding. The array tests show what SetData fills in when
 * optional arrays are empty, and that a refused call logs its reason and leaves the vertex count
 * as it was. Nothing here draws; the tests read the mesh's arrays directly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/bounds.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Compares by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// What a primitive should come out as. The last flag marks closed shapes around the origin, where
// outward can be told from position alone; the plane lies at y = 0 and has no inside.
struct BuilderCase {
    PrimitiveType type;
    std::size_t vertices;
    std::size_t triangles;
    Vector3 min;
    Vector3 max;
    bool convexAroundOrigin;
};

class MeshBuilderTest : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilderTest, CountsBoundsNormalsAndWinding) {
    const BuilderCase& c = GetParam();
    std::shared_ptr<Mesh> mesh = MeshBuilder::Create(c.type);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    EXPECT_EQ(mesh->normals().size(), mesh->vertexCount());
    EXPECT_EQ(mesh->uvs().size(), mesh->vertexCount());
    ASSERT_EQ(mesh->submeshCount(), 1u);
    // The single submesh must cover all the indices, or part of the shape would be left out when
    // drawn by submesh.
    EXPECT_EQ(mesh->submeshes()[0].indexCount, mesh->indices().size());
    ExpectNear(mesh->bounds().min(), c.min);
    ExpectNear(mesh->bounds().max(), c.max);

    for (const Vector3& n : mesh->normals())
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    // Stops the test at the first bad index, because the loop below uses these values to read the
    // position and normal arrays unchecked.
    for (const std::uint32_t i : mesh->indices())
        ASSERT_LT(i, mesh->vertexCount());

    const auto& p = mesh->positions();
    const auto& n = mesh->normals();
    const auto& idx = mesh->indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 a = p[idx[t]], b = p[idx[t + 1]], cc = p[idx[t + 2]];
        // Its length is twice the triangle's area and its direction gives the side the winding
        // faces, so one vector serves all three checks below.
        const Vector3 face = glm::cross(b - a, cc - a);
        // No triangle without area: builders drop the ones at poles and apexes.
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t / 3;
        // The winding agrees with the vertex normals...
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(glm::dot(face, n[idx[t + static_cast<std::size_t>(k)]]), 0.0f)
                << "triangle " << t / 3 << " vertex " << k;
        // ...and faces away from the centre of a closed shape.
        if (c.convexAroundOrigin) {
            // For a convex shape around the origin, the vector to a triangle's centre points
            // outward. On the plane that vector is at right angles to the face, so the product
            // would be 0 and the check would fail.
            EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0.0f) << "triangle " << t / 3;
        }
    }
}

// Rings hold 25 vertices for 24 segments, as the seam needs two sets of uvs. The capsule has one
// ring more than the sphere because its equator is doubled to make the straight side. The plane is
// a 10 by 10 grid: 11 × 11 vertices and 2 triangles a cell.
INSTANTIATE_TEST_SUITE_P(
    Primitives, MeshBuilderTest,
    ::testing::Values(BuilderCase{PrimitiveType::Box, 24, 12, Vector3(-0.5f), Vector3(0.5f), true},
                      // 17 rings of 25 (seam doubled); 16 bands, the two at the poles with one
                      // triangle per segment.
                      BuilderCase{PrimitiveType::Sphere, 17 * 25, 14 * 48 + 2 * 24, Vector3(-0.5f),
                                  Vector3(0.5f), true},
                      BuilderCase{PrimitiveType::Capsule, 18 * 25, 15 * 48 + 2 * 24,
                                  Vector3(-0.5f, -1, -0.5f), Vector3(0.5f, 1, 0.5f), true},
                      BuilderCase{PrimitiveType::Cylinder, 6 * 25, 24 + 48 + 24,
                                  Vector3(-0.5f, -1, -0.5f), Vector3(0.5f, 1, 0.5f), true},
                      BuilderCase{PrimitiveType::Cone, 4 * 25, 24 + 24, Vector3(-0.5f),
                                  Vector3(0.5f), true},
                      BuilderCase{PrimitiveType::Plane, 11 * 11, 200, Vector3(-5, 0, -5),
                                  Vector3(5, 0, 5), false}),
    [](const auto& info) { return std::string(MeshBuilder::Name(info.param.type)); });

// One mesh is refilled by each builder in turn, so a builder that added to the old contents
// instead of replacing them would fail the counts.
TEST(MeshBuilder, SizesFollowTheArguments) {
    Mesh m;
    MeshBuilder::Box(m, Vector3(2, 4, 6));
    ExpectNear(m.bounds().size(), Vector3(2, 4, 6));
    MeshBuilder::Sphere(m, 3.0f, 12, 8);
    // 8 bands need 9 rings, and 12 segments need 13 vertices a ring with the seam doubled.
    EXPECT_EQ(m.vertexCount(), 9u * 13u);
    ExpectNear(m.bounds().extents, Vector3(3.0f), 1e-4f);
    for (const Vector3& p : m.positions())
        EXPECT_NEAR(glm::length(p), 3.0f, 1e-4f);
    // A capsule shorter than its diameter is a sphere; its equator is not doubled.
    MeshBuilder::Capsule(m, 1.0f, 1.0f, 8, 4);
    ExpectNear(m.bounds().extents, Vector3(1.0f), 1e-4f);
    // 9 rings of 9 vertices: 4 bands for each half meet in a single equator. A doubled equator
    // would make 10 rings and a band without area.
    EXPECT_EQ(m.vertexCount(), 9u * 9u);
    MeshBuilder::Plane(m, 4, 2, 2, 1);
    // 2 by 1 cells give 3 × 2 vertices and 2 × 2 triangles.
    EXPECT_EQ(m.vertexCount(), 6u);
    EXPECT_EQ(m.triangleCount(), 4u);
    ExpectNear(m.bounds().size(), Vector3(4, 0, 2));
}

TEST(MeshBuilder, RefillingKeepsStorage) {
    Mesh m;
    MeshBuilder::Sphere(m);
    const Vector3* before = m.positions().data();
    const std::uint32_t version = m.version();
    MeshBuilder::Sphere(m);
    // The same pointer means the second fill reused the array. The contents are equal too, so only
    // the higher version tells a holder that the mesh was written again.
    EXPECT_EQ(m.positions().data(), before);
    EXPECT_GT(m.version(), version);
}

class MeshDataTest : public testing_support::EngineTest {};

TEST_F(MeshDataTest, SetDataFromArraysRecalculatesMissingNormals) {
    // One quad in the XZ plane wound to face +Y.
    const std::vector<Vector3> pos{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    // The first triangle has edges +Z and +X from its first corner, and their cross product in
    // that order is +Y. Swapping two indices would turn the computed normals down.
    const std::vector<std::uint32_t> idx{0, 1, 2, 1, 3, 2};
    std::shared_ptr<Mesh> m = MeshBuilder::FromArrays("road", pos, {}, {}, idx);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "road");
    ASSERT_EQ(m->normals().size(), 4u);
    for (const Vector3& n : m->normals())
        ExpectNear(n, Vector3(0, 1, 0));
    ExpectNear(m->bounds().min(), Vector3(0, 0, 0));
    ExpectNear(m->bounds().max(), Vector3(1, 0, 1));
    // Missing normals are computed, but missing uvs stay empty, so readers must not assume one uv
    // per vertex.
    EXPECT_TRUE(m->uvs().empty());
    ASSERT_EQ(m->submeshCount(), 1u);
    // With no submeshes given, one is made from index 0 over all 6 indices.
    EXPECT_EQ(m->submeshes()[0], (SubMesh{0, 6}));

    // Start and count in indices, not triangles: each half of the quad becomes its own submesh.
    const std::vector<SubMesh> subs{{0, 3}, {3, 3}};
    const std::vector<Color> colors(4, Color(1, 0, 0, 1));
    ASSERT_TRUE(m->SetData(pos, {}, {}, idx, subs, colors));
    EXPECT_EQ(m->submeshCount(), 2u);
    EXPECT_EQ(m->colors().size(), 4u);
}

// One faulty set of arrays for a mesh of 4 positions. Each case breaks a single rule, so the
// logged message can only come from that rule; a count of 0 means the array is left out, which is
// allowed.
struct BadData {
    const char* what;
    std::size_t normals;
    std::size_t uvs;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> submeshes;
    const char* message;
};

class MeshBadDataTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<BadData> {};

TEST_P(MeshBadDataTest, RefusedWithReasonAndMeshUnchanged) {
    const BadData& c = GetParam();
    Mesh m("quad");
    // Starts with the 24 vertices of a box, so a refused call that had already stored the 4 new
    // positions would show in the count.
    MeshBuilder::Box(m);
    const std::size_t before = m.vertexCount();
    const std::vector<Vector3> pos(4, Vector3(0.0f));
    const std::vector<Vector3> normals(c.normals, Vector3(0, 1, 0));
    const std::vector<Vector2> uvs(c.uvs, Vector2(0.0f));
    EXPECT_FALSE(m.SetData(pos, normals, uvs, c.indices, c.submeshes));
    EXPECT_EQ(m.vertexCount(), before);
    EXPECT_TRUE(log.Contains(c.message)) << (log.lines.empty() ? "" : log.lines.back());
}

// "range" uses 4, the first index past vertices 0 to 3, to catch a check that is off by one. In
// "submesh" the indices are valid, but the submesh asks for 6 where there are 3.
INSTANTIATE_TEST_SUITE_P(
    Faults, MeshBadDataTest,
    ::testing::Values(BadData{"normals", 3, 0, {0, 1, 2}, {}, "3 normals for 4 positions"},
                      BadData{"uvs", 0, 5, {0, 1, 2}, {}, "5 uvs for 4 positions"},
                      BadData{"partial", 0, 0, {0, 1}, {}, "index count 2 is not a multiple of 3"},
                      BadData{"range", 0, 0, {0, 1, 4}, {}, "index 2 is 4, past the 4 vertices"},
                      BadData{
                          "submesh", 0, 0, {0, 1, 2}, {{0, 6}}, "submesh 0 (start 0, count 6)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(BoundsTest, TransformedBoxHoldsTheTransformedCorners) {
    const Bounds b(Vector3(1, 0, 0), Vector3(2, 2, 2));
    // Applied from right to left: scale, then turn, then move.
    const Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(0, 5, 0)) *
                      glm::mat4_cast(math::Euler(0, 45, 0)) *
                      glm::scale(Matrix4(1.0f), Vector3(1, 3, 1));
    const Bounds t = b.Transformed(m);
    const float r = std::sqrt(2.0f);
    // The box has half-size 1 on each axis. Turned by 45°, x and z each gather cos 45° + sin 45° =
    // √2, while y is only stretched by 3.
    ExpectNear(t.extents, Vector3(r, 3, r));
    ExpectNear(t.center, Vector3(m * Vector4(b.center, 1.0f)));
    // The three low bits of i choose min or max on x, y and z, which gives the 8 corners.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                             i & 4 ? b.max().z : b.min().z);
        // Corners land on the faces of the new box, where rounding could put them just outside. A
        // fresh copy is widened each time so the slack does not add up.
        Bounds grown = t;
        grown.Expand(1e-4f);
        EXPECT_TRUE(grown.Contains(Vector3(m * Vector4(corner, 1.0f))));
    }
}

}  // namespace
