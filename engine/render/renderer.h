#pragma once
// Base of everything drawn from a material list: meshes, skinned bodies, 3D text. A renderer is
// listed with the engine's render world while it is enabled and active; the world culls it per
// camera by its world bounds and backends draw what is left.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/material_asset.h"
#include "engine/render/render_listing.h"

namespace engine {

enum class RendererKind : std::uint8_t { Mesh, SkinnedMesh, Text };

class Renderer : public Component {
    PL_COMPONENT(Renderer, Component, "engine.Renderer")
    PL_FIELDS(Renderer, PL_FIELD(materialAssets))
public:
    Renderer() = default;
    // A copy shares the materials it was given, instances included: as with any shared material,
    // its first material() call then makes its own.
    Renderer(const Renderer& o);
    ~Renderer() override;

    // One material per submesh (or part), as authored. Slots may hold the renderer's own instances
    // once material() made them.
    std::vector<std::shared_ptr<Material>> materials;
    // Authored materials (content: "materialAssets": ["asset:materials/road.json", ...]). They
    // fill `materials` with the assets' shared materials when the renderer is first enabled with
    // no materials set by code.
    std::vector<Ref<MaterialAsset>> materialAssets;

    std::size_t materialCount() const { return materials.size(); }
    // The material in slot i as it stands (shared, or this renderer's instance once made); writing
    // to a shared one changes every renderer that uses it. Null for a missing slot.
    Material* sharedMaterial(std::size_t i = 0) const;
    // This renderer's own material in slot i: the first call copies the shared material into an
    // instance that replaces it in the slot; later calls return that instance. Null for a missing
    // or empty slot.
    Material* material(std::size_t i = 0);
    // Fills `materials` from materialAssets when code set none (what enabling does).
    void EnsureMaterials();
    // True when slot i holds an instance made by material(i).
    bool HasOwnMaterial(std::size_t i = 0) const;

    // The world-space box around what this renderer draws (a point at the object's position when
    // it draws nothing).
    Bounds bounds() const;
    // Local bounds in the renderer's own space; false when there is nothing to draw.
    virtual bool GetLocalBounds(Bounds& out) const {
        (void)out;
        return false;
    }
    virtual RendererKind kind() const = 0;

    // Seen by at least one camera in the last rendered frame.
    bool isVisible() const { return visible_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // World bounds; the default transforms the local bounds. False when there is nothing to draw.
    virtual bool ComputeWorldBounds(Bounds& out) const;

private:
    friend class RenderWorld;
    std::vector<ObjectId> instances_;  // per slot: id of the instance material() made
    RenderListing listing_;
    bool visible_ = false;
};

}  // namespace engine
