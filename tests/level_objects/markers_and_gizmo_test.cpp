/*
 * Checks small scene markers and the gizmo drawer. The danger zone tests pin down which box
 * collider the marker picks when it is created, and the building markers only need to be found by
 * their type. The gizmo tests put a hook in place that collects each draw request, call DrawGizmos
 * by hand and compare what arrived, so nothing has to be rendered. That hook is static and shared
 * by all drawers, so the fixture sets it and clears it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_builder.h"
#include "game/level_management/tutorial_boundary_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/zone/danger_zone_trigger_controller.h"
#include "game/utility/auxiliary/gizmo_indicator_drawer.h"
#include "support/engine_fixture.h"

namespace {

using Corvane::Game::LevelMechanics::Zone::DangerZoneTriggerController;
using namespace Corvane::Game::Utility::Auxiliary;
using Shape = GizmoIndicatorDrawerSO::Shape;

class MarkersTest : public testing_support::EngineTest {};

TEST_F(MarkersTest, DangerZoneTakesTheFirstBoxColliderOfItsActiveHierarchy) {
    engine::GameObject* zone = eng->CreateGameObject("Zone");
    // The zone is switched off while it is put together, because the marker searches for its
    // collider on creation. It would otherwise look as soon as it was added.
    zone->SetActive(false);
    engine::GameObject* hidden = eng->CreateGameObject("Hidden", zone->transform());
    hidden->AddComponent<engine::BoxCollider>();
    // Hidden is the first child but stays inactive after the zone is switched on, so its box is
    // passed over. Of the two boxes on Shown, the one added first wins.
    hidden->SetActive(false);
    engine::GameObject* shown = eng->CreateGameObject("Shown", zone->transform());
    auto* wanted = shown->AddComponent<engine::BoxCollider>();
    shown->AddComponent<engine::BoxCollider>();
    auto* marker = zone->AddComponent<DangerZoneTriggerController>();
    zone->SetActive(true);  // creation runs now
    EXPECT_EQ(marker->col.get(), wanted);
}

TEST_F(MarkersTest, DangerZoneOwnColliderComesFirstAndAuthoredOneIsKept) {
    engine::GameObject* zone = eng->CreateGameObject("Zone");
    engine::GameObject* child = eng->CreateGameObject("Child", zone->transform());
    auto* childBox = child->AddComponent<engine::BoxCollider>();
    auto* own = zone->AddComponent<engine::BoxCollider>();
    // The zone's own box wins although the child's was added earlier. The zone is active here, so
    // col is set by the time AddComponent returns and no frame is needed.
    EXPECT_EQ(zone->AddComponent<DangerZoneTriggerController>()->col.get(), own);

    engine::GameObject* second = eng->CreateGameObject("Second");
    second->SetActive(false);
    second->AddComponent<engine::BoxCollider>();
    auto* authored = second->AddComponent<DangerZoneTriggerController>();
    // Assigned before the object becomes active, so creation finds col filled and leaves it alone,
    // even though the object has a box of its own.
    authored->col = childBox;
    second->SetActive(true);
    EXPECT_EQ(authored->col.get(), childBox);
}

TEST_F(MarkersTest, DangerZoneWithoutBoxColliderStaysEmpty) {
    auto* marker = eng->CreateGameObject("Zone")->AddComponent<DangerZoneTriggerController>();
    // Frames are stepped to show that a missing collider is neither filled in later nor a problem
    // for a running marker.
    Frames(2);
    EXPECT_FALSE(marker->col);
}

TEST_F(MarkersTest, BuildingMarkersAreFoundByType) {
    using namespace Corvane::Game::LevelMechanics::Building;
    engine::GameObject* upgrade = eng->CreateGameObject("Upgrade");
    upgrade->AddComponent<UpgradeBuildingController>();
    engine::GameObject* production = eng->CreateGameObject("Production");
    production->AddComponent<MinionBuildingController>();
    // A second marker shares this object, so the lookups below have to go by type and not by
    // whichever component is there.
    production->AddComponent<Corvane::Game::LevelManagement::TutorialBoundaryController>();
    Frames(1);
    EXPECT_NE(upgrade->GetComponent<UpgradeBuildingController>(), nullptr);
    EXPECT_EQ(upgrade->GetComponent<MinionBuildingController>(), nullptr);
    EXPECT_NE(production->GetComponent<MinionBuildingController>(), nullptr);
    EXPECT_EQ(production->GetComponent<UpgradeBuildingController>(), nullptr);
}

class GizmoTest : public testing_support::EngineTest {
protected:
    GizmoTest() {
        // The hook captures this fixture, which is why the destructor has to remove it: a later
        // draw would otherwise write into a destroyed object.
        GizmoIndicatorDrawer::SetDrawHook([this](const GizmoDraw& d) { drawn.push_back(d); });
    }
    ~GizmoTest() override { GizmoIndicatorDrawer::SetDrawHook(nullptr); }

    // The parent is moved, scaled by 3 and turned by 90 degrees to tell world from local position.
    // The marker's local (0, 1, 0) scales to (0, 3, 0), the turn about Y leaves it there, and the
    // parent's offset makes it (10, 3, 0). A null so gives a drawer with no definition.
    GizmoIndicatorDrawer* MakeDrawer(GizmoIndicatorDrawerSO* so) {
        engine::GameObject* parent = eng->CreateGameObject("Parent");
        parent->transform()->SetLocalPosition(engine::Vector3(10, 0, 0));
        parent->transform()->SetLocalScale(engine::Vector3(3.0f));
        parent->transform()->SetLocalEulerAngles(engine::Vector3(0, 90, 0));
        engine::GameObject* go = eng->CreateGameObject("Marker", parent->transform());
        go->transform()->SetLocalPosition(engine::Vector3(0, 1, 0));
        auto* d = go->AddComponent<GizmoIndicatorDrawer>();
        d->drawer = so;
        return d;
    }
    std::vector<GizmoDraw> drawn;
};

// A mesh shape draws only when a mesh is set, so draws says whether any request is expected for
// the pair.
struct ShapeCase {
    Shape shape;
    bool withMesh;
    bool draws;
};
class GizmoShapes : public GizmoTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GizmoShapes, DrawsTheShapeAtTheWorldPositionUnrotatedAndUnscaled) {
    const ShapeCase& c = GetParam();
    GizmoIndicatorDrawerSO so;
    // Radius and dimensions are both filled in whatever the shape, so that the checks below can
    // tell whether a value that does not belong to the shape leaks into the request.
    so.shape = c.shape;
    so.color = engine::Color(0.5f, 0.25f, 1.0f, 0.75f);
    so.fSphereRadius = 2.5f;
    so.v3CubeDimensions = engine::Vector3(1, 2, 3);
    if (c.withMesh)
        so.mesh = engine::MeshBuilder::Create(engine::PrimitiveType::Box);
    MakeDrawer(&so)->DrawGizmos();
    if (!c.draws) {
        EXPECT_TRUE(drawn.empty());
        return;
    }
    ASSERT_EQ(drawn.size(), 1u);
    const GizmoDraw& d = drawn[0];
    EXPECT_EQ(d.shape, c.shape);
    EXPECT_EQ(d.color, so.color);
    // Compared with a tolerance, since the 90 degree turn goes through floating-point
    // trigonometry.
    EXPECT_NEAR(d.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(d.position.y, 3.0f, 1e-5f);
    EXPECT_NEAR(d.position.z, 0.0f, 1e-5f);
    const bool sphere = c.shape == Shape::Sphere || c.shape == Shape::WireSphere;
    const bool cube = c.shape == Shape::Cube || c.shape == Shape::WireCube;
    // A request carries only the size its shape uses: a cube has radius 0, a sphere has zero
    // dimensions, and a mesh shape has neither. The sizes arrive as written, not multiplied by the
    // parent's scale of 3.
    EXPECT_EQ(d.fSphereRadius, sphere ? 2.5f : 0.0f);
    EXPECT_EQ(d.v3CubeDimensions, cube ? engine::Vector3(1, 2, 3) : engine::Vector3(0.0f));
    EXPECT_EQ(d.mesh, c.withMesh && !sphere && !cube ? so.mesh.get() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GizmoShapes,
    ::testing::Values(ShapeCase{Shape::Cube, false, true}, ShapeCase{Shape::WireCube, false, true},
                      ShapeCase{Shape::Sphere, false, true},
                      ShapeCase{Shape::WireSphere, false, true}, ShapeCase{Shape::Mesh, true, true},
                      ShapeCase{Shape::WireMesh, true, true}, ShapeCase{Shape::Mesh, false, false},
                      ShapeCase{Shape::WireMesh, false, false}),
    [](const auto& info) {
        // Both mesh shapes appear twice in the table, and gtest needs unique case names, so the
        // suffix sets the pairs apart.
        return "Shape" + std::to_string(static_cast<int>(info.param.shape)) +
               (info.param.withMesh ? "WithMesh" : "");
    });

TEST_F(GizmoTest, NothingWithoutDrawerOrWithoutHook) {
    // With no definition there is no shape to draw, and the call must return without touching the
    // missing object.
    MakeDrawer(nullptr)->DrawGizmos();
    EXPECT_TRUE(drawn.empty());

    GizmoIndicatorDrawerSO so;
    GizmoIndicatorDrawer* d = MakeDrawer(&so);
    GizmoIndicatorDrawer::SetDrawHook(nullptr);
    d->DrawGizmos();  // the game has no hook: nothing happens
    EXPECT_TRUE(drawn.empty());
    // Neither of the two silent cases above may leave a line in the log.
    EXPECT_TRUE(log.lines.empty());
}

// A definition whose mesh is not chosen yet is a normal state, so it must be skipped without a log
// line. The table above covers only the missing draw.
TEST_F(GizmoTest, MeshShapeWithoutMeshReportsNothing) {
    GizmoIndicatorDrawerSO so;
    so.shape = Shape::Mesh;
    MakeDrawer(&so)->DrawGizmos();
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
