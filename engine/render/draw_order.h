#pragma once
// The order a backend draws a view's opaque meshes in. Front to back, so the depth test turns
// hidden fragments away before they are shaded; draws that need another program (liquid
// containers) come after all plain ones, so the program changes once per view.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Renderer;

struct DrawItem {
    const Renderer* renderer = nullptr;
    std::uint32_t part = 0;   // submesh of a mesh renderer, part of a skinned one
    std::uint32_t order = 0;  // place in the view's listing: ties keep it
    float depth = 0.0f;       // along the view direction
    std::uint8_t pass = 0;    // program group, drawn in ascending order
};

// Distance of a world point in front of the camera whose world-to-view matrix is `view`.
float ViewDepth(const Matrix4& view, const Vector3& worldPoint);

// By pass, then nearest first, then listing order; allocates nothing.
void SortFrontToBack(std::vector<DrawItem>& items);

}  // namespace engine
