#pragma once
// The order a backend draws a view's opaque meshes in. Front to back, so the depth test turns
// hidden fragments away before they are shaded; draws that need another program (liquid
// containers) come after all plain ones, so the program changes once per view. Plain draws of
// the same mesh then gather into runs, each drawn with one instanced call.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Mesh;
class Renderer;

struct DrawItem {
    const Renderer* renderer = nullptr;
    std::uint32_t part = 0;      // submesh of a mesh renderer, part of a skinned one
    std::uint32_t order = 0;     // place in the view's listing: ties keep it
    float depth = 0.0f;          // along the view direction
    std::uint8_t pass = 0;       // program group, drawn in ascending order
    const Mesh* mesh = nullptr;  // what it draws: the renderer's mesh or a coarser copy
    std::uint32_t submesh = 0;   // of `mesh`
    float runDepth = 0.0f;       // depth of the nearest item of its run
};

// Distance of a world point in front of the camera whose world-to-view matrix is `view`.
float ViewDepth(const Matrix4& view, const Vector3& worldPoint);

// Whether a mesh drawn with `model` is scaled to nothing on two axes or more (a tower's crew
// before it pops up): it covers no pixel and need not be drawn.
bool CoversNothing(const Matrix4& model);

// Whether two items can go in one instanced draw: plain pass, same mesh and submesh.
bool SameRun(const DrawItem& a, const DrawItem& b);

// By pass, then nearest first, then listing order; except that every plain item moves up behind
// the nearest item of its mesh and submesh, so runs come out whole, ordered by their nearest
// item and front to back inside. Allocates nothing.
void SortIntoRuns(std::vector<DrawItem>& items);

}  // namespace engine
