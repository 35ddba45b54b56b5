#pragma once
// Plain vertex and index arrays of a road swept along a path, and the channels that cut it. The
// render layer copies these into its own mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/math.h"

namespace engine::splines {

// One strip of the road over a clip range of the path (path fractions).
struct SplineMeshChannel {
    PL_RECORD(SplineMeshChannel, PL_FIELD(name), PL_FIELD(clipFrom), PL_FIELD(clipTo),
              PL_FIELD(widthScale), PL_FIELD(offset), PL_FIELD(color, FieldAs::Color))
    std::string name;
    double clipFrom = 0.0;
    double clipTo = 1.0;
    float widthScale = 1.0f;  // of the generator's width
    Vector2 offset{0.0f};     // x to the path's right, y along its up, local units
    Color color{1.0f};        // vertex colour

    bool operator==(const SplineMeshChannel&) const = default;
};

// The index range of one channel; renderers give each its own material.
struct SplineSubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    int channel = 0;
};

// Triangles are listed counter-clockwise seen from the side their normal points to.
struct SplineMeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    std::vector<SplineSubMesh> submeshes;

    std::size_t vertexCount() const { return positions.size(); }
    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        submeshes.clear();
    }
};

}  // namespace engine::splines
