/*
 * Holds triangle data and keeps its arrays consistent with one another. SetData checks caller
 * arrays in full before it stores them, whereas MeshBuilder writes the arrays itself and ends with
 * Finish, which fills in what is still missing. Both paths derive the submesh list, normals and
 * bounds from the positions and indices, so those two must be in place first. The version may rise
 * by more than one per call, so it tells that data changed, not how often.
 */
#include "engine/render/mesh.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

Mesh::Mesh(const Mesh& o)
    : Object(o),
      name(o.name),
      positions_(o.positions_),
      normals_(o.normals_),
      uvs_(o.uvs_),
      colors_(o.colors_),
      indices_(o.indices_),
      submeshes_(o.submeshes_),
      bounds_(o.bounds_),
      version_(o.version_ + 1) {}

namespace {

bool Fail(const Mesh& mesh, const std::string& what) {
    Log::Error("Mesh '" + mesh.name + "': SetData refused: " + what);
    return false;
}

}  // namespace

bool Mesh::SetData(std::span<const Vector3> positions, std::span<const Vector3> normals,
                   std::span<const Vector2> uvs, std::span<const std::uint32_t> indices,
                   std::span<const SubMesh> submeshes, std::span<const Color> colors) {
    const std::size_t n = positions.size();
    if (!normals.empty() && normals.size() != n)
        return Fail(*this, std::to_string(normals.size()) + " normals for " + std::to_string(n) +
                               " positions");
    if (!uvs.empty() && uvs.size() != n)
        return Fail(*this,
                    std::to_string(uvs.size()) + " uvs for " + std::to_string(n) + " positions");
    if (!colors.empty() && colors.size() != n)
        return Fail(*this, std::to_string(colors.size()) + " colours for " + std::to_string(n) +
                               " positions");
    if (indices.size() % 3 != 0)
        return Fail(*this,
                    "index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    // RecalculateNormals uses the indices without a range check of its own, so a bad one has to be
    // stopped here. With no positions, any index at all is refused.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return Fail(*this, "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                                   ", past the " + std::to_string(n) + " vertices");
    // The end is summed in 64 bits: start 4294967295 with count 3 would wrap to 2 in 32 bits and
    // seem to fit.
    for (std::size_t s = 0; s < submeshes.size(); ++s) {
        const SubMesh& sm = submeshes[s];
        if (sm.indexStart % 3 != 0 || sm.indexCount % 3 != 0 ||
            std::uint64_t(sm.indexStart) + sm.indexCount > indices.size())
            return Fail(*this, "submesh " + std::to_string(s) + " (start " +
                                   std::to_string(sm.indexStart) + ", count " +
                                   std::to_string(sm.indexCount) + ") does not fit " +
                                   std::to_string(indices.size()) + " indices in whole triangles");
    }

    // All checks are behind us; storing any array earlier would leave a half-replaced mesh when a
    // later check failed.
    positions_.assign(positions.begin(), positions.end());
    normals_.assign(normals.begin(), normals.end());
    uvs_.assign(uvs.begin(), uvs.end());
    colors_.assign(colors.begin(), colors.end());
    indices_.assign(indices.begin(), indices.end());
    if (submeshes.empty()) {
        submeshes_.resize(1);
        submeshes_[0] = {0, static_cast<std::uint32_t>(indices.size())};
    } else {
        submeshes_.assign(submeshes.begin(), submeshes.end());
    }
    // Needs the new positions and indices, so it follows their assignment.
    if (normals_.empty() && n > 0)
        RecalculateNormals();
    RecalculateBounds();
    ++version_;
    return true;
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    indices_.clear();
    submeshes_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), Vector3(0.0f));
    for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
        const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        Vector3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    // A vertex used by no triangle, or just by triangles without area, has a sum near zero; it
    // gets +Y instead of a division by zero.
    for (Vector3& nrm : normals_) {
        float len = glm::length(nrm);
        nrm = len > 1e-12f ? nrm / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, because starting from zero would stretch the box to the origin
    // for a mesh that lies away from it.
    Vector3 mn = positions_[0], mx = positions_[0];
    for (const Vector3& p : positions_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds_.SetMinMax(mn, mx);
    ++version_;
}

// Clear empties the submesh list, so a builder that adds none gets a single submesh over all its
// indices. Normals the builder supplied, one per position, are kept.
void Mesh::Finish() {
    if (submeshes_.empty())
        submeshes_.push_back({0, static_cast<std::uint32_t>(indices_.size())});
    if (normals_.size() != positions_.size())
        RecalculateNormals();
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
