#pragma once
// Triangle mesh data: positions, normals, uvs, optional colours, 32-bit indices split into
// submeshes (one material each), local bounds and a version the backend compares to know when to
// re-upload.
//
// Winding: with +X right, +Y up, +Z forward, a triangle (a, b, c) faces along cross(b - a, c - a);
// seen from its front it runs clockwise on screen, so the GL backend culls with glFrontFace(GL_CW).
//
// Meshes are shared resources (std::shared_ptr<Mesh>). They are also engine objects, so a backend
// can keep GPU buffers keyed by id() and free them once Object::Resolve(id) reads empty.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/bounds.h"

namespace engine {

struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
    bool operator==(const SubMesh&) const = default;
};

class Mesh final : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh&) = delete;

    // Replaces the whole mesh with copies of the arrays. Normals, uvs and colours may be empty
    // (normals are then recalculated, uvs and colours left out); otherwise each holds one entry
    // per position. Indices come in threes, each below the vertex count. Empty submeshes means
    // one submesh over all indices; given ones must lie within the index list. On bad input the
    // mesh is left as it was, the error is logged and false returned. Keeps the arrays' capacity,
    // so refilling a mesh of the same size does not allocate.
    bool SetData(std::span<const Vector3> positions, std::span<const Vector3> normals,
                 std::span<const Vector2> uvs, std::span<const std::uint32_t> indices,
                 std::span<const SubMesh> submeshes = {}, std::span<const Color> colors = {});
    void Clear();

    // Area-weighted face normals summed per vertex (vertices on seams stay split).
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<SubMesh>& submeshes() const { return submeshes_; }
    std::size_t vertexCount() const { return positions_.size(); }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    std::size_t submeshCount() const { return submeshes_.size(); }
    const Bounds& bounds() const { return bounds_; }

    // Bumped by every change of the data.
    std::uint32_t version() const { return version_; }

    std::string name;

private:
    friend class MeshBuilder;
    // Builders fill the arrays directly, then call this.
    void Finish();

    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> submeshes_;
    Bounds bounds_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
