#pragma once
// Draws the mesh of the MeshFilter on the same object, submesh i with material i.
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    PL_COMPONENT(MeshRenderer, Renderer, "engine.MeshRenderer")
public:
    RendererKind kind() const override { return RendererKind::Mesh; }
    bool GetLocalBounds(Bounds& out) const override;
    // The mesh drawn, or null without a filter or mesh.
    const Mesh* mesh() const;
};

}  // namespace engine
