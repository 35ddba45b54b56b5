/*
 * Draws several meshes as one renderer, each part following its own bone transform. Parts are
 * either given directly or gathered from child mesh renderers on enabling, which are then switched
 * off. World bounds are merged from the parts, and local bounds are derived from them.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

PL_REGISTER_COMPONENT(SkinnedMeshRenderer);

SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& o)
    : Renderer(o), partsFromChildren(o.partsFromChildren) {
    // Gathered parts point at the source's child transforms, so the copy starts empty and gathers
    // from its own children when enabled.
    if (!partsFromChildren)
        parts = o.parts;
}

void SkinnedMeshRenderer::OnEnable() {
    if (partsFromChildren && parts.empty())
        if (const GameObject* go = gameObject()) {
            // Must precede gathering: the assets fill only an empty list, and the first gathered
            // material would block them.
            EnsureMaterials();
            for (const auto& child : go->children())
                GatherParts(*child);
        }
    Renderer::OnEnable();
}

// Children are created after their parent, so their meshes and materials are resolved here.
void SkinnedMeshRenderer::GatherParts(const GameObject& go) {
    for (const auto& c : go.components()) {
        auto* mr = dynamic_cast<MeshRenderer*>(c.get());
        if (!mr)
            continue;
        auto* filter = mr->GetComponent<MeshFilter>();
        if (filter)
            filter->EnsureMesh();
        mr->EnsureMaterials();
        if (!filter || !filter->mesh)
            continue;
        const std::shared_ptr<Material> m = mr->materials.empty() ? nullptr : mr->materials.front();
        std::size_t slot = 0;
        // Parts with the same material share a slot: children using A, B, A give materials [A, B]
        // and slots 0, 1, 0. A missing material takes a null slot.
        while (slot < materials.size() && materials[slot] != m)
            ++slot;
        if (slot == materials.size())
            materials.push_back(m);
        parts.push_back({filter->mesh, mr->transform(), static_cast<int>(slot)});
        // Keeps the child from also drawing the mesh itself.
        mr->SetEnabled(false);
    }
    for (const auto& child : go.children())
        GatherParts(*child);
}

const Matrix4& SkinnedMeshRenderer::PartMatrix(std::size_t i) const {
    if (i < parts.size())
        if (const Transform* bone = parts[i].bone.get())
            return bone->localToWorld();
    // A part whose bone is unset or gone follows this object, which must have a transform.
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
        // The first part with vertices replaces `out`, so whatever the caller passed in does not
        // widen the box.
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
    // Runs opposite to the base class, which derives world bounds from local ones.
    // ComputeWorldBounds must therefore not fall back to the base version, or the two would call
    // each other forever.
    if (!ComputeWorldBounds(world))
        return false;
    out = world.Transformed(transform()->worldToLocal());
    return true;
}

}  // namespace engine
