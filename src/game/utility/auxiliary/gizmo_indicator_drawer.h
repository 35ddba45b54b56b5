#pragma once
// Draws a coloured marker at its object's position for editor-like tools. Markers go to a hook a
// tool installs; the running game installs none, so nothing is drawn in play.
#include <functional>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "game/utility/auxiliary/gizmo_indicator_drawer_so.h"

namespace Corvane::Game::Utility::Auxiliary {

// One marker: the shape at a world position, unrotated and unscaled.
struct GizmoDraw {
    GizmoIndicatorDrawerSO::Shape shape = GizmoIndicatorDrawerSO::Shape::Sphere;
    engine::Color color{1.0f};
    engine::Vector3 position{0.0f};
    float fSphereRadius = 0.0f;              // sphere shapes
    engine::Vector3 v3CubeDimensions{0.0f};  // cube shapes
    const engine::Mesh* mesh = nullptr;      // mesh shapes; never null for them
};

class GizmoIndicatorDrawer : public engine::Component {
    PL_COMPONENT(GizmoIndicatorDrawer, engine::Component,
                 "Corvane.Game.Utility.Auxiliary.GizmoIndicatorDrawer")
    PL_FIELDS(GizmoIndicatorDrawer, PL_FIELD(drawer))

public:
    using DrawHook = std::function<void(const GizmoDraw&)>;

    engine::Ref<GizmoIndicatorDrawerSO> drawer;

    // Called by the tool each time it draws its markers: nothing without a drawer, or for a mesh
    // shape without a mesh.
    void DrawGizmos() const;

    // Installs the receiver of every marker (an empty hook draws nothing).
    static void SetDrawHook(DrawHook hook);
    // Sends one marker to the hook, if any; other components' editor markers use it too.
    static void Emit(const GizmoDraw& draw);
};

}  // namespace Corvane::Game::Utility::Auxiliary
