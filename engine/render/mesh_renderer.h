#pragma once
// Draws the mesh of the MeshFilter on the same object, submesh i with material i.
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
    PL_COMPONENT(MeshRenderer, Renderer, "engine.MeshRenderer")
public:
    MeshRenderer() = default;
    // A copy finds its own filter and works out its own bounds.
    MeshRenderer(const MeshRenderer& o) : Renderer(o) {}

    RendererKind kind() const override { return RendererKind::Mesh; }
    bool GetLocalBounds(Bounds& out) const override;
    // The mesh drawn, or null without a filter or mesh.
    const Mesh* mesh() const;

protected:
    // Culling asks every frame: the world box is kept until the transform's world pose or the
    // mesh changes.
    bool ComputeWorldBounds(Bounds& out) const override;

private:
    MeshFilter* filter() const;

    mutable Ref<MeshFilter> filter_;
    mutable Bounds worldBounds_;
    mutable ObjectId boundsMesh_;
    mutable std::uint32_t boundsMeshVersion_ = 0;
    mutable std::uint32_t boundsPose_ = 0;
    mutable bool boundsValid_ = false;
};

}  // namespace engine
