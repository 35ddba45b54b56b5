#pragma once
// Round built-in meshes (sphere, capsule, cylinder) are built with 24 segments, which a pickup a
// few dozen pixels across does not need. `PrimitiveLods` keeps coarser copies of each registered
// primitive and picks one by the size the mesh covers on screen; anything else draws as it is.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh_builder.h"

namespace engine {

struct CameraView;

// Segments around a round primitive drawn `pixels` across: at most about 4 pixels of outline per
// segment, one of 24 (the built mesh), 16, 12 or 8.
int LodSegments(float pixels);

// Pixels across the screen covered by a sphere of `radius` at view depth `depth`, for a
// projection whose [1][1] element is `projYY` on a target `height` pixels tall. Infinite when the
// eye is inside or behind it.
float ScreenDiameter(float radius, float depth, float projYY, int height);

class PrimitiveLods final : public EngineExtension {
public:
    explicit PrimitiveLods(Engine& engine) { (void)engine; }
    static PrimitiveLods& Of(Engine& engine) { return engine.Extension<PrimitiveLods>(); }

    // Called by whoever builds a shared primitive mesh.
    void Register(const Mesh* full, PrimitiveType type);
    // `mesh` drawn `pixels` across: a coarser copy of a registered round primitive, else `mesh`.
    const Mesh* For(const Mesh* mesh, float pixels);
    // The same for a mesh drawn with `model` (world bounds `world`) in `view` on a target
    // `height` pixels tall.
    const Mesh* ForView(const Mesh* mesh, const Bounds& world, const CameraView& view, int height);

private:
    struct Entry {
        const Mesh* full = nullptr;
        PrimitiveType type = PrimitiveType::Sphere;
        std::array<std::shared_ptr<Mesh>, 3> coarse;  // 16, 12, 8 segments, made on first use
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
