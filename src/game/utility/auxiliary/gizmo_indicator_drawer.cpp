/*
 * Builds one marker from a shared definition and the object's world position and hands it to a
 * single hook shared by the whole program. DrawGizmos fills only the size or mesh its shape needs,
 * then goes through Emit, which drops the marker when the hook is empty.
 */
#include "game/utility/auxiliary/gizmo_indicator_drawer.h"

#include <utility>

#include "engine/core/transform.h"

namespace Corvane::Game::Utility::Auxiliary {

PL_REGISTER_COMPONENT(GizmoIndicatorDrawer);

namespace {
// A static inside a function is built on first use, so the hook can be set even during static
// initialization.
GizmoIndicatorDrawer::DrawHook& Hook() {
    static GizmoIndicatorDrawer::DrawHook hook;
    return hook;
}
}  // namespace

void GizmoIndicatorDrawer::SetDrawHook(DrawHook hook) {
    Hook() = std::move(hook);
}

void GizmoIndicatorDrawer::Emit(const GizmoDraw& draw) {
    if (Hook())
        Hook()(draw);
}

void GizmoIndicatorDrawer::DrawGizmos() const {
    const GizmoIndicatorDrawerSO* so = drawer.get();
    if (!so)
        return;
    using Shape = GizmoIndicatorDrawerSO::Shape;
    GizmoDraw draw;
    draw.shape = so->shape;
    draw.color = so->color;
    draw.position = transform()->position();
    switch (so->shape) {
        case Shape::Cube:
        case Shape::WireCube:
            draw.v3CubeDimensions = so->v3CubeDimensions;
            break;
        case Shape::Sphere:
        case Shape::WireSphere:
            draw.fSphereRadius = so->fSphereRadius;
            break;
        case Shape::Mesh:
        case Shape::WireMesh:
            if (!so->mesh)
                return;
            // The marker only borrows the mesh: the definition's shared_ptr owns it, so a hook
            // must not count on the pointer after the call.
            draw.mesh = so->mesh.get();
            break;
        default:
            // A number content gave that names no shape.
            return;
    }
    Emit(draw);
}

}  // namespace Corvane::Game::Utility::Auxiliary
