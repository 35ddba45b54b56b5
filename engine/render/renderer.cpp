/*
 * Manages a renderer's material slots and its membership in the render world. Enabling fills empty
 * slots from the authored assets and then lists the renderer; disabling or destroying it removes
 * it again. Slots start out shared, and material() swaps in a private copy on first use,
 * remembered by id in instances_.
 */
#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

PL_REGISTER_COMPONENT(Renderer);

// instances_ is left out, so HasOwnMaterial is false for every slot of the copy and its edits
// cannot reach the source's instances.
Renderer::Renderer(const Renderer& o)
    : Component(o), materials(o.materials), materialAssets(o.materialAssets) {}

Renderer::~Renderer() {
    if (listing_.world)
        listing_.world->Remove(this);
}

Material* Renderer::sharedMaterial(std::size_t i) const {
    return i < materials.size() ? materials[i].get() : nullptr;
}

bool Renderer::HasOwnMaterial(std::size_t i) const {
    // Compared by id, so a slot reassigned to another material (even one reusing the freed
    // instance's memory) is not taken for the instance.
    return i < materials.size() && i < instances_.size() && materials[i] && instances_[i].valid() &&
           materials[i]->id() == instances_[i];
}

Material* Renderer::material(std::size_t i) {
    if (i >= materials.size() || !materials[i])
        return nullptr;
    if (HasOwnMaterial(i))
        return materials[i].get();
    auto instance = std::make_shared<Material>(*materials[i]);
    instance->name += " (Instance)";
    // Sized on demand, so instances_ may be shorter than materials; HasOwnMaterial checks both
    // lengths.
    if (instances_.size() < materials.size())
        instances_.resize(materials.size());
    instances_[i] = instance->id();
    materials[i] = std::move(instance);
    return materials[i].get();
}

Bounds Renderer::bounds() const {
    Bounds b;
    if (!ComputeWorldBounds(b))
        b = Bounds(transform() ? transform()->position() : Vector3(0.0f), Vector3(0.0f));
    return b;
}

bool Renderer::ComputeWorldBounds(Bounds& out) const {
    Bounds local;
    if (!GetLocalBounds(local) || !transform())
        return false;
    // Reached only with real local bounds and a transform; on failure `out` is left untouched.
    out = local.Transformed(transform()->localToWorld());
    return true;
}

void Renderer::EnsureMaterials() {
    // Materials set by code win: even one existing slot stops the assets from being used.
    if (materials.empty() && !materialAssets.empty())
        materials = MaterialsOf(materialAssets);
}

void Renderer::OnEnable() {
    EnsureMaterials();
    // An object outside any engine is not listed.
    if (GameObject* go = gameObject(); go && go->engine())
        RenderWorld::Of(*go->engine()).Add(this);
}

void Renderer::OnDisable() {
    if (listing_.world)
        listing_.world->Remove(this);
    visible_ = false;
}

}  // namespace engine
