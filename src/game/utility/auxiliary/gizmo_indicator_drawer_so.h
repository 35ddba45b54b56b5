#pragma once
// Shape and colour of an editor marker, shared by every GizmoIndicatorDrawer that names it. The
// inherited unit fields play no part in drawing.
#include <cstdint>
#include <memory>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/units/base_unit_so.h"

namespace Corvane::Game::Utility::Auxiliary {

class GizmoIndicatorDrawerSO : public LevelMechanics::BaseUnitSO {
    PL_ASSET(GizmoIndicatorDrawerSO, LevelMechanics::BaseUnitSO,
             "Corvane.Game.Utility.Auxiliary.GizmoIndicatorDrawerSO")
    PL_FIELDS(GizmoIndicatorDrawerSO, PL_FIELD(shape), PL_FIELD(color, engine::FieldAs::Color),
              PL_FIELD(fSphereRadius), PL_FIELD(v3CubeDimensions))

public:
    enum class Shape : std::int32_t {
        Cube = 0,
        WireCube = 1,
        Sphere = 2,
        WireSphere = 3,
        Mesh = 4,
        WireMesh = 5
    };
    PL_NESTED_ENUM(Shape, Cube, WireCube, Sphere, WireSphere, Mesh, WireMesh)

    Shape shape = Shape::Sphere;
    engine::Color color{0.0f, 0.0f, 1.0f, 1.0f};
    float fSphereRadius = 1.0f;
    engine::Vector3 v3CubeDimensions{1.0f};
    // Set by code or tools: content has no way to name a mesh resource yet.
    std::shared_ptr<engine::Mesh> mesh;
};

}  // namespace Corvane::Game::Utility::Auxiliary
