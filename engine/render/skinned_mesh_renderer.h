#pragma once
// A body made of rigid parts: each part is a mesh that moves with its bone transform (characters
// built from primitives and posed by the animator). All parts draw with the renderer's material
// slot they name, so tinting material 0 tints the whole body.
//
// Content builds such a body from plain mesh objects under the bones: with `partsFromChildren`
// the renderer takes every MeshRenderer below its object as a part when it is first enabled (the
// part's bone is that object, its material the child's first one, slots shared by equal
// materials) and switches those renderers off, so the body draws once and tints as one.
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
    PL_FIELDS(SkinnedMeshRenderer, PL_FIELD(partsFromChildren))
public:
    SkinnedMeshRenderer() = default;
    // A copy that gathers its parts gathers its own: the original's name the original's bones.
    SkinnedMeshRenderer(const SkinnedMeshRenderer& o);

    std::vector<SkinnedMeshPart> parts;
    bool partsFromChildren = false;

    RendererKind kind() const override { return RendererKind::SkinnedMesh; }
    // Local bounds of the posed parts, in the renderer's own space.
    bool GetLocalBounds(Bounds& out) const override;
    // World matrix of part i (its bone's, or the renderer's when the bone is gone).
    const Matrix4& PartMatrix(std::size_t i) const;
    std::size_t triangleCount() const;

protected:
    void OnEnable() override;
    bool ComputeWorldBounds(Bounds& out) const override;

private:
    void GatherParts(const GameObject& go);
};

}  // namespace engine
