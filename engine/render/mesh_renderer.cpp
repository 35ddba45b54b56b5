#include "engine/render/mesh_renderer.h"

namespace engine {

PL_REGISTER_COMPONENT(MeshRenderer);

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

bool MeshRenderer::GetLocalBounds(Bounds& out) const {
    const Mesh* m = mesh();
    if (!m || m->vertexCount() == 0)
        return false;
    out = m->bounds();
    return true;
}

}  // namespace engine
