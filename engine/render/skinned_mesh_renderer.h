#pragma once
// A body made of rigid parts: each part is a mesh that moves with its bone transform (characters
// built from primitives and posed by the animator). All parts draw with the renderer's material
// slot they name, so tinting material 0 tints the whole body.
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

struct SkinnedMeshPart {
    std::shared_ptr<Mesh> mesh;
    Ref<Transform> bone;  // empty: the renderer's own transform
    int materialIndex = 0;
};

class SkinnedMeshRenderer : public Renderer {
    PL_COMPONENT(SkinnedMeshRenderer, Renderer, "engine.SkinnedMeshRenderer")
public:
    std::vector<SkinnedMeshPart> parts;

    RendererKind kind() const override { return RendererKind::SkinnedMesh; }
    // Local bounds of the posed parts, in the renderer's own space.
    bool GetLocalBounds(Bounds& out) const override;
    // World matrix of part i (its bone's, or the renderer's when the bone is gone).
    const Matrix4& PartMatrix(std::size_t i) const;
    std::size_t triangleCount() const;

protected:
    bool ComputeWorldBounds(Bounds& out) const override;
};

}  // namespace engine
