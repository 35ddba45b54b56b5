#pragma once
// Holds the mesh a sibling MeshRenderer draws.
//
// Content names a built-in shape with `primitive` ("Box", "Sphere", "Capsule", "Cylinder",
// "Cone", "Plane", at the sizes MeshBuilder gives them; size and proportions come from the
// transform's scale). All filters of one engine that name the same primitive share one mesh,
// made the first time one of them is created. A mesh set by code is left alone.
//
// A filter next to a splines::SplineMeshGenerator is fed by it instead: on creation it makes a
// mesh of its own (copies of the object never share it), and before each render step the render
// world copies the generator's arrays in whenever the generator made them anew, one submesh per
// channel, so the renderer's material i draws channel i.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/render_listing.h"

namespace engine {

namespace splines {
class SplineMeshGenerator;
}

enum class MeshPrimitive : std::uint8_t { None, Box, Sphere, Capsule, Cylinder, Cone, Plane };
PL_ENUM(MeshPrimitive, None, Box, Sphere, Capsule, Cylinder, Cone, Plane)

class MeshFilter : public Component {
    PL_COMPONENT(MeshFilter, Component, "engine.MeshFilter")
    PL_FIELDS(MeshFilter, PL_FIELD(primitive))
public:
    MeshFilter() = default;
    // Copies share the mesh, except a fed one: the copy makes its own when it is created.
    MeshFilter(const MeshFilter& o);
    ~MeshFilter() override;

    // Shared: copies of the object draw the same mesh.
    std::shared_ptr<Mesh> mesh;
    MeshPrimitive primitive = MeshPrimitive::None;

    // Gives the filter its primitive mesh now if it names one and has none yet (what creation
    // does; a parent that takes the mesh over before the child is created calls it).
    void EnsureMesh();
    // The generator feeding this filter, or null.
    splines::SplineMeshGenerator* generator() const;
    // Copies the generator's arrays into the mesh when they changed since the last copy; true
    // when it did. The render world calls it before culling; tests may call it directly.
    bool SyncFromGenerator();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    Ref<splines::SplineMeshGenerator> generator_;
    std::uint32_t syncedVersion_ = 0;
    bool synced_ = false;
    std::vector<SubMesh> submeshes_;  // the generator's channels as mesh submeshes
    RenderListing listing_;
};

}  // namespace engine
