// A MeshRenderer keeps its world box between frames: every change that moves or reshapes what it
// draws must still reach the box (and so culling).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// One edit to a small scene, paired with the answer it should give. The edit and the expected
// centre live in the same function, so a case can work out its answer from the objects it has just
// changed.
struct Change {
    std::string name;
    // Applied to (parent, object with the renderer, its filter); returns the expected box centre.
    std::function<Vector3(GameObject&, GameObject&, MeshFilter&)> apply;
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class RendererBoundsTest : public testing_support::EngineTest,
                           public ::testing::WithParamInterface<Change> {};

TEST_P(RendererBoundsTest, WorldBoxFollowsTheChange) {
    GameObject* parent = eng->CreateGameObject("parent");
    GameObject* go = RenderWorld::Of(*eng).CreatePrimitive(PrimitiveType::Box, parent->transform());
    go->transform()->SetLocalPosition(Vector3(1, 0, 0));
    auto* mr = go->GetComponent<MeshRenderer>();
    // This read matters beyond its own check: it makes the renderer work out its box before the
    // change, so the later read would show a stale box if the change went unnoticed.
    EXPECT_NEAR(glm::length(mr->bounds().center - Vector3(1, 0, 0)), 0.0f, 1e-5f);
    const Vector3 expected = GetParam().apply(*parent, *go, *go->GetComponent<MeshFilter>());
    // No frame is stepped since the change, so the box has to be right as soon as it is asked for.
    const Bounds b = mr->bounds();
    EXPECT_NEAR(glm::length(b.center - expected), 0.0f, 1e-4f)
        << b.center.x << " " << b.center.y << " " << b.center.z;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RendererBoundsTest,
    ::testing::Values(
        Change{"ParentMoved",
               [](GameObject& p, GameObject&, MeshFilter&) {
                   p.transform()->SetLocalPosition(Vector3(0, 5, 0));
                   return Vector3(1, 5, 0);
               }},
        Change{"ParentTurned",
               [](GameObject& p, GameObject&, MeshFilter&) {
                   // The expected centre comes from the parent's own transform, so the case does
                   // not depend on which way a positive turn goes.
                   p.transform()->SetLocalRotation(math::Euler(0.0f, 90.0f, 0.0f));
                   return p.transform()->TransformPoint(Vector3(1, 0, 0));
               }},
        Change{"Reparented",
               [](GameObject&, GameObject& go, MeshFilter&) {
                   // The parent sits at the origin, so the local (1, 0, 0) is also the world
                   // position once the object is a root, and the centre must stay put.
                   go.transform()->SetParent(nullptr, false);
                   return Vector3(1, 0, 0);
               }},
        Change{"MeshRefilledInPlace",
               [](GameObject&, GameObject&, MeshFilter& f) {
                   // The points span 0 to 1 in x and z at y = 2, so their centre is (0.5, 2, 0.5);
                   // the object's offset of 1 in x makes it (1.5, 2, 0.5). The mesh pointer stays
                   // the same, so comparing pointers would not reveal this change.
                   const Vector3 pts[] = {Vector3(0, 2, 0), Vector3(1, 2, 0), Vector3(0, 2, 1)};
                   const std::uint32_t idx[] = {0, 1, 2};
                   f.mesh->SetData(pts, {}, {}, idx);
                   return Vector3(1.5f, 2.0f, 0.5f);
               }},
        Change{"OtherMeshSet",
               [](GameObject&, GameObject&, MeshFilter& f) {
                   auto m = std::make_shared<Mesh>("tall");
                   MeshBuilder::Box(*m, Vector3(1, 4, 1));
                   // These points replace the box built just before, so the expected centre counts
                   // the triangle alone: (0.5, -3, 0.5) plus the object's offset of 1 in x.
                   const Vector3 pts[] = {Vector3(0, -3, 0), Vector3(1, -3, 0), Vector3(0, -3, 1)};
                   const std::uint32_t idx[] = {0, 1, 2};
                   m->SetData(pts, {}, {}, idx);
                   f.mesh = m;
                   return Vector3(1.5f, -3.0f, 0.5f);
               }}),
    testing_support::CaseName());

}  // namespace
