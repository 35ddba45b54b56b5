#pragma once
// Holds the mesh a sibling MeshRenderer draws.
//
// Content names a built-in shape with `primitive` ("Box", "Sphere", "Capsule", "Cylinder",
// "Cone", "Plane", at the sizes MeshBuilder gives them; size and proportions come from the
// transform's scale). All filters of one engine that name the same primitive share one mesh,
// made the first time one of them is created. A mesh set by code is left alone.
#include <cstdint>
#include <memory>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

enum class MeshPrimitive : std::uint8_t { None, Box, Sphere, Capsule, Cylinder, Cone, Plane };
PL_ENUM(MeshPrimitive, None, Box, Sphere, Capsule, Cylinder, Cone, Plane)

class MeshFilter : public Component {
    PL_COMPONENT(MeshFilter, Component, "engine.MeshFilter")
    PL_FIELDS(MeshFilter, PL_FIELD(primitive))
public:
    // Shared: copies of the object draw the same mesh.
    std::shared_ptr<Mesh> mesh;
    MeshPrimitive primitive = MeshPrimitive::None;

protected:
    void OnCreate() override;
};

}  // namespace engine
