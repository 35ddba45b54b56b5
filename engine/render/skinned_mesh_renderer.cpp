#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

PL_REGISTER_COMPONENT(SkinnedMeshRenderer);

const Matrix4& SkinnedMeshRenderer::PartMatrix(std::size_t i) const {
    if (i < parts.size())
        if (const Transform* bone = parts[i].bone.get())
            return bone->localToWorld();
    return transform()->localToWorld();
}

std::size_t SkinnedMeshRenderer::triangleCount() const {
    std::size_t n = 0;
    for (const SkinnedMeshPart& p : parts)
        if (p.mesh)
            n += p.mesh->triangleCount();
    return n;
}

bool SkinnedMeshRenderer::ComputeWorldBounds(Bounds& out) const {
    if (!transform())
        return false;
    bool any = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Mesh* m = parts[i].mesh.get();
        if (!m || m->vertexCount() == 0)
            continue;
        Bounds b = m->bounds().Transformed(PartMatrix(i));
        if (any) {
            out.Encapsulate(b);
        } else {
            out = b;
            any = true;
        }
    }
    return any;
}

bool SkinnedMeshRenderer::GetLocalBounds(Bounds& out) const {
    Bounds world;
    if (!ComputeWorldBounds(world))
        return false;
    out = world.Transformed(transform()->worldToLocal());
    return true;
}

}  // namespace engine
