#pragma once
// Round built-in meshes (sphere, capsule, cylinder) are built with 24 segments, which a pickup or
// a minion's arm a few pixels across does not need. `PrimitiveLods` keeps coarser copies of each
// registered primitive and picks one by how wide its round section is on screen; anything else
// draws as it is.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh_builder.h"

namespace engine {

struct CameraView;

// Segments around a round section `pixels` across on screen: the fewest of 24 (the built mesh),
// 16, 12, 8 or 6 whose flat sides stay within half a pixel of the true outline.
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
    // `mesh` with its round section `pixels` across: a coarser copy of a registered round
    // primitive, else `mesh`.
    const Mesh* For(const Mesh* mesh, float pixels);
    // The same for a mesh drawn with `model` in `view` on a target `height` pixels tall. The
    // round section is the built radius scaled by the model's widest axis across it.
    const Mesh* ForView(const Mesh* mesh, const Matrix4& model, const CameraView& view, int height);

private:
    struct Entry {
        const Mesh* full = nullptr;
        PrimitiveType type = PrimitiveType::Sphere;
        std::array<std::shared_ptr<Mesh>, 4> coarse;  // 16, 12, 8, 6 segments, made on first use
    };
    Entry* Find(const Mesh* mesh);
    const Mesh* Coarse(Entry& e, int segments);
    std::vector<Entry> entries_;
};

}  // namespace engine
