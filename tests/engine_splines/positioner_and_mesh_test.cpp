/*
 * Checks two components that read a spline path: one holds a game object at a fraction of it, the
 * other builds a road mesh along it. The tests make a path in the fixture's engine, attach the
 * component, change its inputs and compare the outcome with values worked out by hand. A
 * positioner's setters act at once, while direct writes to its fields, to the path or to a
 * transform are picked up once Frames has run. A mesh is rebuilt either by an explicit Regenerate
 * or by the next frame after an input changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_positioner.h"
#include "support/engine_fixture.h"
#include "tests/engine_splines/spline_test_util.h"

using namespace engine;
using namespace engine::splines;
using spline_test::MakePath;
using spline_test::StraightPath;

namespace {

using PositionerTest = testing_support::EngineTest;

class MeshTest : public testing_support::EngineTest {
protected:
    // Puts the generator on the path's own object and adds no channel, so a test must add one
    // before it can expect geometry. The density set here underlies the expected counts: a stretch
    // of L units gets 2L + 1 rings.
    SplineMeshGenerator* Generator(SplinePath* p) {
        auto* g = p->gameObject()->AddComponent<SplineMeshGenerator>();
        g->ringsPerUnit = 2.0f;
        return g;
    }
};

// One clip range with the totals it must yield. clipFrom may be larger than clipTo; the reversed
// case expects the same counts as the ordered range.
struct MeshCase {
    std::string name;
    float thickness;
    double clipFrom, clipTo;
    std::size_t vertices;
    std::size_t indices;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MeshCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshCountTest : public MeshTest, public ::testing::WithParamInterface<MeshCase> {};

// Every triangle faces the way its vertices' normal points.
void ExpectWindingMatchesNormals(const SplineMeshData& m) {
    // Also keeps i + 2 within the list in the loop below. A failed ASSERT leaves only this helper;
    // the calling test runs on.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.positions[m.indices[i]];
        const Vector3& b = m.positions[m.indices[i + 1]];
        const Vector3& c = m.positions[m.indices[i + 2]];
        // For a = (0,0,0), b = (0,0,1), c = (1,0,0) this gives (0,1,0), so that order faces up. A
        // triangle without area gives a zero vector and fails the strict comparison.
        const Vector3 n = glm::cross(b - a, c - a);
        ASSERT_GT(glm::dot(n, m.normals[m.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
}

}  // namespace

TEST_F(PositionerTest, HoldsTheObjectAtItsFractionWithARotationOffset) {
    SplinePath* p = StraightPath(*eng, 10.0);
    auto* pos = eng->CreateGameObject("pick")->AddComponent<SplinePositioner>();
    pos->SetPath(p);
    // 0.3 of 10 units is z = 3. The checks below run before any frame, so the setters themselves
    // must place the object.
    pos->SetFraction(0.3);
    pos->SetRotationOffset({0, 90, 0});
    Transform* t = pos->transform();
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 3)), 1e-5f);
    // A turn of 90 degrees about Y takes the path's +Z direction to +X.
    EXPECT_LT(glm::length(t->forward() - Vector3(1, 0, 0)), 1e-5f);

    t->SetPosition({7, 7, 7});  // held: put back next frame
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 3)), 1e-5f);

    pos->fraction = 0.6;  // a field edit is noticed too
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 6)), 1e-5f);

    p->transform()->SetPosition({0, 2, 0});  // the path moves: the object follows
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 2, 6)), 1e-5f);

    pos->SetEnabled(false);  // switched off: no longer held
    t->SetPosition({7, 7, 7});
    Frames(2);
    EXPECT_LT(glm::length(t->position() - Vector3(7, 7, 7)), 1e-5f);
    // No frame follows: enabling alone must put the object back.
    pos->SetEnabled(true);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 2, 6)), 1e-5f);
}

// The sample is cached between placements: each input it depends on must still bring a new one,
// and putting the object back after a move must not bring a stale one.
TEST_F(PositionerTest, CachedSampleFollowsEveryInputItDependsOn) {
    SplinePath* p = StraightPath(*eng, 10.0);
    auto* pos = eng->CreateGameObject("pick")->AddComponent<SplinePositioner>();
    pos->SetPath(p);
    pos->SetFraction(0.5);
    Transform* t = pos->transform();

    // The path has a single segment, so point 1 is its end; half of the new 20 units is z = 10.
    p->SetPoint(1, {0, 0, 20});  // the path's shape changes under a still fraction
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 10)), 1e-5f);

    t->SetPosition({7, 7, 7});
    p->SetPoint(1, {0, 0, 4});  // moved off and reshaped in one frame: the new shape wins
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 2)), 1e-5f);

    SplinePath* other = StraightPath(*eng, 30.0, 1, "other");
    pos->spline = other;  // another path at the same fraction
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(0, 0, 15)), 1e-5f);

    pos->applyPosition = false;  // settings change alone: rotation only, from the cached sample
    t->SetPosition({7, 7, 7});
    Frames(1);
    EXPECT_LT(glm::length(t->position() - Vector3(7, 7, 7)), 1e-5f);
    EXPECT_LT(glm::length(t->forward() - Vector3(0, 0, 1)), 1e-5f);
}

TEST_F(PositionerTest, ParentedUnderThePathKeepsItsPlace) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}});
    // Moved off the origin so that a mix-up of local and world coordinates would show up as an
    // offset of 3.
    p->transform()->SetPosition({3, 0, 0});
    auto* pos = eng->CreateGameObject("pick")->AddComponent<SplinePositioner>();
    pos->SetPath(p);
    pos->SetFraction(0.5);
    // Taken before parenting, as the world position that must survive it.
    const Vector3 placed = pos->transform()->position();
    pos->transform()->SetParent(p->transform());
    Frames(2);
    EXPECT_LT(glm::length(pos->transform()->position() - placed), 1e-4f);
    EXPECT_LT(glm::length(placed - p->EvaluatePosition(0.5)), 1e-5f);
}

// A change of the object's own scale leaves its placement standing; whatever else moves its
// place (a new parent with the same local values, the parent moving, a local write in the same
// frame as a scale change) must still put it back.
TEST_F(PositionerTest, ScaleChangesKeepThePlacementOtherMovesDoNot) {
    SplinePath* p = StraightPath(*eng, 10.0);
    auto* pos = eng->CreateGameObject("pick")->AddComponent<SplinePositioner>();
    pos->SetPath(p);
    pos->SetFraction(0.5);
    Transform* t = pos->transform();
    const Vector3 at(0, 0, 5);
    for (int i = 1; i <= 3; ++i) {  // growing, as a laid pickup does
        t->SetLocalScale(Vector3(0.25f * static_cast<float>(i)));
        Frames(1);
        EXPECT_LT(glm::length(t->position() - at), 1e-5f);
    }

    Transform* holder = eng->CreateGameObject("holder")->transform();
    holder->SetPosition({0, 4, 0});
    // The holder is at y = 4, so the unchanged local values would leave the object at (0, 4, 5)
    // until the frame puts it back.
    t->SetParent(holder, false);  // same local values, another parent
    Frames(1);
    EXPECT_LT(glm::length(t->position() - at), 1e-5f);

    // The parent's move shares a frame with a scale change, which must not mask it: left alone,
    // the object would end up at (2, -4, 5).
    holder->SetPosition({2, 0, 0});
    t->SetLocalScale(Vector3(1.0f));
    Frames(1);
    EXPECT_LT(glm::length(t->position() - at), 1e-5f);

    t->SetLocalScale(Vector3(0.5f));
    t->SetLocalPosition({1, 1, 1});
    Frames(1);
    EXPECT_LT(glm::length(t->position() - at), 1e-5f);
    t->SetLocalScale(Vector3(0.75f));
    t->SetLocalRotation(math::Euler(Vector3(0, 30, 0)));
    Frames(1);
    EXPECT_LT(glm::length(t->forward() - Vector3(0, 0, 1)), 1e-5f);
}

// A 10-unit path at 2 rings a unit: 21 rings over the whole path.
TEST_P(MeshCountTest, VertexAndIndexCounts) {
    const MeshCase& c = GetParam();
    SplinePath* p = StraightPath(*eng, 10.0);
    SplineMeshGenerator* g = Generator(p);
    g->thickness = c.thickness;
    g->AddChannel("road", c.clipFrom, c.clipTo);
    g->Regenerate();
    const SplineMeshData& m = g->mesh();
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.normals.size(), c.vertices);
    EXPECT_EQ(m.uvs.size(), c.vertices);
    EXPECT_EQ(m.colors.size(), c.vertices);
    EXPECT_EQ(m.indices.size(), c.indices);
    ASSERT_EQ(m.submeshes.size(), 1u);
    EXPECT_EQ(m.submeshes[0].indexCount, c.indices);
    // Must come before the winding check, which uses the indices on the positions without testing
    // their range.
    for (std::uint32_t i : m.indices)
        ASSERT_LT(i, m.vertexCount());
    ExpectWindingMatchesNormals(m);
}

// A flat ring has 2 vertices and each gap between rings 2 triangles, or 6 indices. A thick ring
// has 8 vertices and each gap 24 indices, and the two end caps together add 8 vertices and 12
// indices. Clipping 0.5 to 0.6 leaves 1 unit, hence 3 rings and 2 gaps. An empty clip still yields
// a submesh, with no indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshCountTest,
    ::testing::Values(MeshCase{"flat_whole", 0.0f, 0.0, 1.0, 21 * 2, 20 * 6},
                      MeshCase{"flat_tenth", 0.0f, 0.5, 0.6, 3 * 2, 2 * 6},
                      MeshCase{"thick_whole", 0.5f, 0.0, 1.0, 21 * 8 + 8, 20 * 24 + 12},
                      MeshCase{"thick_reversed_clip", 0.5f, 0.6, 0.5, 3 * 8 + 8, 2 * 24 + 12},
                      MeshCase{"empty_clip", 0.0f, 0.4, 0.4, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(MeshTest, ChannelsCoverTheirClipRangeWithTheirOwnSubmesh) {
    SplinePath* p = StraightPath(*eng, 10.0);
    SplineMeshGenerator* g = Generator(p);
    g->width = 4.0f;
    g->AddChannel("road");
    // The returned index is what GetChannel takes; indices outside the range give null, as checked
    // below.
    const int danger = g->AddChannel("danger", 0.5, 0.6);
    g->GetChannel(danger)->color = {1, 0, 0, 1};
    g->GetChannel(danger)->offset = {0.0f, 0.01f};
    g->Regenerate();
    ASSERT_EQ(g->channelCount(), 2);
    EXPECT_EQ(g->GetChannel(2), nullptr);
    EXPECT_EQ(g->GetChannel(-1), nullptr);
    const SplineMeshData& m = g->mesh();
    ASSERT_EQ(m.submeshes.size(), 2u);
    const SplineSubMesh& sub = m.submeshes[1];
    EXPECT_EQ(sub.channel, 1);
    // Both channels share one index list, so the second submesh starts where the first one ends.
    EXPECT_EQ(sub.indexStart, m.submeshes[0].indexCount);
    // Start beyond any real coordinate, so the first vertex visited replaces all four.
    float minZ = 1e9f, maxZ = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (std::uint32_t k = sub.indexStart; k < sub.indexStart + sub.indexCount; ++k) {
        const std::uint32_t v = m.indices[k];
        minZ = std::min(minZ, m.positions[v].z);
        maxZ = std::max(maxZ, m.positions[v].z);
        minX = std::min(minX, m.positions[v].x);
        maxX = std::max(maxX, m.positions[v].x);
        EXPECT_NEAR(m.positions[v].y, 0.01f, 1e-6f);
        EXPECT_EQ(m.colors[v], Color(1, 0, 0, 1));
    }
    // Fractions 0.5 and 0.6 of 10 units are z = 5 and 6, and a width of 4 reaches 2 to either side
    // of the line.
    EXPECT_NEAR(minZ, 5.0f, 1e-5f);
    EXPECT_NEAR(maxZ, 6.0f, 1e-5f);
    EXPECT_NEAR(minX, -2.0f, 1e-5f);
    EXPECT_NEAR(maxX, 2.0f, 1e-5f);
    ExpectWindingMatchesNormals(m);
}

TEST_F(MeshTest, RegeneratesWhenPointsClipsOrSettingsChange) {
    SplinePath* p = StraightPath(*eng, 10.0);
    SplineMeshGenerator* g = Generator(p);
    g->AddChannel("road");
    g->AddChannel("danger", 0.5, 0.6);
    // The first frame builds the mesh, so the version read next is a settled baseline.
    Frames(1);
    const auto v0 = g->meshVersion();
    Frames(3);
    EXPECT_EQ(g->meshVersion(), v0);  // nothing changed

    // Written through the channel pointer, with no call to tell the generator. The clip now spans
    // 3 units: 3 * 2 + 1 = 7 rings.
    g->GetChannel(1)->clipTo = 0.8;  // 3 rings become 7
    Frames(1);
    EXPECT_NE(g->meshVersion(), v0);
    EXPECT_EQ(g->mesh().vertexCount(), 21u * 2 + 7 * 2);

    const auto v1 = g->meshVersion();
    // The clips are fractions, so both channels grow with the path: 20 units give 41 rings and 0.3
    // of that, 6 units, gives 13.
    p->SetPoint(1, {0, 0, 20});  // twice as long: 41 and 13 rings
    Frames(1);
    EXPECT_NE(g->meshVersion(), v1);
    EXPECT_EQ(g->mesh().vertexCount(), 41u * 2 + 13 * 2);

    const auto v2 = g->meshVersion();
    g->thickness = 1.0f;
    Frames(1);
    EXPECT_NE(g->meshVersion(), v2);
    // Each channel closes its own ends, so the 8 cap vertices are counted twice: 336 + 112 = 448.
    EXPECT_EQ(g->mesh().vertexCount(), 41u * 8 + 8 + 13 * 8 + 8);
}

TEST_F(MeshTest, CurvedRoadKeepsItsWidthAndFacesUp) {
    SplinePath* p = MakePath(*eng, {{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {30, 0, 10}});
    SplineMeshGenerator* g = Generator(p);
    g->width = 3.0f;
    g->AddChannel("road");
    g->Regenerate();
    const SplineMeshData& m = g->mesh();
    ASSERT_GT(m.vertexCount(), 4u);
    // Steps ring by ring, which holds only while the road is flat: vertices i and i + 1 are then
    // the two edges of one ring.
    for (std::size_t i = 0; i + 1 < m.vertexCount(); i += 2) {
        EXPECT_NEAR(glm::length(m.positions[i + 1] - m.positions[i]), 3.0f, 1e-4f);
        EXPECT_LT(glm::length(m.normals[i] - Vector3(0, 1, 0)), 1e-5f);
    }
    // v runs along the road in world units.
    EXPECT_NEAR(m.uvs.back().y, static_cast<float>(p->length()), 1e-3f);
    ExpectWindingMatchesNormals(m);
}

TEST_F(MeshTest, ClosedFullLoopHasNoCaps) {
    // Linear segments make the length exact: three sides of 10 plus the closing one.
    SplinePath* ring =
        MakePath(*eng, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true, SplineType::Linear);
    SplineMeshGenerator* g = Generator(ring);
    g->thickness = 0.5f;
    g->AddChannel("road");
    g->Regenerate();
    // 40 * 2 + 1 = 81 rings, so the seam has a ring at both its start and its end. Caps would
    // raise the total from 648 to 656.
    EXPECT_EQ(g->mesh().vertexCount(), 81u * 8);  // 40 units, no end caps
}
