#pragma once
// Holds the mesh a sibling MeshRenderer draws.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
    PL_COMPONENT(MeshFilter, Component, "engine.MeshFilter")
public:
    // Shared: copies of the object draw the same mesh.
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
