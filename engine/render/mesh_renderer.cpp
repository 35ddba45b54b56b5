/*
 * Finds the sibling MeshFilter's mesh and gives out its box in local and world space. Both bounds
 * methods ask mesh(), which reads the filter's current pointer, so a swapped mesh is noticed at
 * the next call. Only the world box is cached, with the pose and mesh it was made from.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"

namespace engine {

PL_REGISTER_COMPONENT(MeshRenderer);

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.get();
    // A failed search stores null, so the next call searches again and finds a filter added later.
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* f = filter();
    return f ? f->mesh.get() : nullptr;
}

bool MeshRenderer::GetLocalBounds(Bounds& out) const {
    const Mesh* m = mesh();
    if (!m || m->vertexCount() == 0)
        return false;
    out = m->bounds();
    return true;
}

bool MeshRenderer::ComputeWorldBounds(Bounds& out) const {
    const Mesh* m = mesh();
    const Transform* t = transform();
    if (!m || m->vertexCount() == 0 || !t)
        return false;
    // The mesh is compared by id, so another mesh at a freed one's address is not taken for it.
    if (!boundsValid_ || boundsPose_ != t->poseVersion() || boundsMesh_ != m->id() ||
        boundsMeshVersion_ != m->version()) {
        worldBounds_ = m->bounds().Transformed(t->localToWorld());
        boundsPose_ = t->poseVersion();
        boundsMesh_ = m->id();
        boundsMeshVersion_ = m->version();
        boundsValid_ = true;
    }
    out = worldBounds_;
    return true;
}

}  // namespace engine
