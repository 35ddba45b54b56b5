/*
 * Generates triangle meshes for a fixed set of shapes and wraps caller-supplied arrays in a new
 * mesh. The box and the plane write their vertices and indices straight into the mesh, while the
 * round shapes only describe a half outline from top to bottom and let Lathe revolve it about Y.
 * The direct writers and Lathe start with Clear and end with Finish, because they fill the mesh's
 * private arrays by hand. FromArrays goes through Mesh::SetData instead, so its input is checked
 * there.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <vector>

#include "engine/core/dmath.h"

namespace engine {

const char* MeshBuilder::Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return "Box";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Cone:
            return "Cone";
        case PrimitiveType::Plane:
            return "Plane";
    }
    // Reached only for a value outside the enumerators, such as one cast from a bad integer.
    return "Mesh";
}

void MeshBuilder::Box(Mesh& mesh, const Vector3& size) {
    mesh.Clear();
    const Vector3 h = size * 0.5f;
    // Each face: outward normal n and an in-face up axis w; u = cross(n, w) so that the
    // triangles (-,-) (-,+) (+,-) face along cross(w, u) = n.
    const Vector3 faces[6][2] = {{{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                                 {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}};
    // Corners are not shared between faces, so each face keeps its own flat normal and full 0 to 1
    // uvs: 6 faces × 4 corners = 24 vertices, and 6 × 2 triangles × 3 = 36 indices.
    mesh.positions_.reserve(24);
    mesh.indices_.reserve(36);
    for (const auto& f : faces) {
        const Vector3 n = f[0], w = f[1], u = glm::cross(n, w);
        const auto base = static_cast<std::uint32_t>(mesh.positions_.size());
        const float st[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& c : st) {
            // The sum is a corner of the cube from -1 to 1, and scaling by h per axis gives the
            // box. For the +X face u is +Z, so corner (-1, -1) is (1, -1, -1), or (0.5, -0.5,
            // -0.5) at unit size.
            mesh.positions_.push_back((n + u * c[0] + w * c[1]) * h);
            mesh.normals_.push_back(n);
            mesh.uvs_.emplace_back((c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f);
        }
        for (std::uint32_t i : {0u, 1u, 3u, 1u, 2u, 3u})
            mesh.indices_.push_back(base + i);
    }
    mesh.name = "Box";
    mesh.Finish();
}

// Each profile point becomes one ring of vertices, and each joined pair of neighbouring points a
// band of triangles between their rings. Two points at the same place with different normals, the
// first with joinNext false, make a hard edge. The last point's joinNext is not read.
void MeshBuilder::Lathe(Mesh& mesh, std::span<const ProfilePoint> profile, int segments) {
    mesh.Clear();
    segments = std::max(segments, 3);
    // With 24 segments a ring has 25 vertices: the first and last lie at the same angle, but one
    // has u = 0 and the other u = 1, so the texture does not run backwards across the last
    // segment.
    const auto ring = static_cast<std::uint32_t>(segments + 1);  // the seam is doubled for uvs
    mesh.positions_.reserve(profile.size() * ring);
    mesh.normals_.reserve(profile.size() * ring);
    mesh.uvs_.reserve(profile.size() * ring);
    for (const ProfilePoint& p : profile) {
        for (std::uint32_t j = 0; j < ring; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * 2.0f * math::kPi;
            const float c = engine::dmath::cos(phi), s = engine::dmath::sin(phi);
            mesh.positions_.emplace_back(p.radius * c, p.y, p.radius * s);
            mesh.normals_.push_back(
                math::Normalized(Vector3(p.normal.x * c, p.normal.y, p.normal.x * s)));
            mesh.uvs_.emplace_back(u, p.v);
        }
    }
    // Written as i + 1 < size because size() - 1 would wrap round for an empty profile.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        if (!profile[i].joinNext)
            continue;
        const auto r0 = static_cast<std::uint32_t>(i) * ring, r1 = r0 + ring;
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            // Going down the profile and round +phi, (a, c, b) faces outwards. A ring of radius
            // zero (pole, apex, cap centre) drops the triangle that would have no area.
            if (profile[i].radius > 0.0f) {
                // This triangle has its edge on the upper ring and the next one has its edge on
                // the lower ring, so each test looks at the ring whose edge could shrink to a
                // point.
                mesh.indices_.push_back(r0 + j);
                mesh.indices_.push_back(r0 + j + 1);
                mesh.indices_.push_back(r1 + j);
            }
            if (profile[i + 1].radius > 0.0f) {
                mesh.indices_.push_back(r0 + j + 1);
                mesh.indices_.push_back(r1 + j + 1);
                mesh.indices_.push_back(r1 + j);
            }
        }
    }
    mesh.Finish();
}

void MeshBuilder::Sphere(Mesh& mesh, float radius, int segments, int rings) {
    // Two rings are the least that leave a point between the poles; with one, both points would
    // have radius zero and Lathe would emit no triangles.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    profile.reserve(static_cast<std::size_t>(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = t * math::kPi;
        const Vector2 n(engine::dmath::sin(theta), engine::dmath::cos(theta));
        profile.push_back({radius * n.x, radius * n.y, n, 1.0f - t, true});
    }
    // The sine of a rounded pi need not be exactly zero, and Lathe drops the empty triangles at a
    // pole only when the radius is not above zero.
    profile.front().radius = profile.back().radius = 0.0f;  // exact poles
    Lathe(mesh, profile, segments);
    mesh.name = "Sphere";
}

void MeshBuilder::Capsule(Mesh& mesh, float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    // A shorter height would make half negative and push the cap centres past each other. The
    // defaults, radius 0.5 and height 2, give half = 0.5, so the straight part runs from y = 0.5
    // to -0.5.
    height = std::max(height, 2.0f * radius);
    const float half = height * 0.5f - radius;  // centre of each cap sphere
    std::vector<ProfilePoint> profile;
    profile.reserve(2 * (static_cast<std::size_t>(capRings) + 1));
    // Top cap from the pole to the equator, then the bottom cap from its equator to the pole;
    // the faces between the two equators are the straight middle.
    for (int half_i = 0; half_i < 2; ++half_i) {
        // With no straight middle the two equators coincide: keep one.
        const int first = half_i == 1 && half <= 0.0f ? 1 : 0;
        // Both caps include their equator, so 8 cap rings give 9 + 9 = 18 points. A repeated
        // equator at the same height would add a band of triangles without area.
        for (int i = first; i <= capRings; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(capRings);
            const float theta = (half_i == 0 ? t : 1.0f + t) * 0.5f * math::kPi;
            const Vector2 n(engine::dmath::sin(theta), engine::dmath::cos(theta));
            const float y = radius * n.y + (half_i == 0 ? half : -half);
            // v follows height, not distance along the outline: at the default sizes the equators
            // at y = 0.5 and -0.5 get v = 0.75 and 0.25.
            profile.push_back({radius * n.x, y, n, (y + height * 0.5f) / height, true});
        }
    }
    profile.front().radius = profile.back().radius = 0.0f;
    Lathe(mesh, profile, segments);
    mesh.name = "Capsule";
}

void MeshBuilder::Cylinder(Mesh& mesh, float radius, float height, int segments) {
    const float h = height * 0.5f;
    // The rim points appear twice, once with the cap's normal and once with the side's, which
    // keeps the edges sharp. The v value is constant across each cap, so a cap samples a single
    // row of the texture.
    const ProfilePoint profile[] = {
        {0.0f, h, {0, 1}, 1.0f, true},     {radius, h, {0, 1}, 1.0f, false},
        {radius, h, {1, 0}, 1.0f, true},   {radius, -h, {1, 0}, 0.0f, false},
        {radius, -h, {0, -1}, 0.0f, true}, {0.0f, -h, {0, -1}, 0.0f, true},
    };
    Lathe(mesh, profile, segments);
    mesh.name = "Cylinder";
}

void MeshBuilder::Cone(Mesh& mesh, float radius, float height, int segments) {
    const float h = height * 0.5f;
    // The side's outward normal is perpendicular to the slant (-radius, height).
    const Vector2 side = glm::normalize(Vector2(height, radius));
    // The apex becomes a whole ring of vertices at one position, each with the side normal for its
    // own angle, so the side shades round. Its zero radius leaves one triangle per segment.
    const ProfilePoint profile[] = {
        {0.0f, h, side, 1.0f, true},
        {radius, -h, side, 0.0f, false},
        {radius, -h, {0, -1}, 0.0f, true},
        {0.0f, -h, {0, -1}, 0.0f, true},
    };
    Lathe(mesh, profile, segments);
    mesh.name = "Cone";
}

void MeshBuilder::Plane(Mesh& mesh, float width, float depth, int quadsX, int quadsZ) {
    mesh.Clear();
    quadsX = std::max(quadsX, 1);
    quadsZ = std::max(quadsZ, 1);
    const auto nx = static_cast<std::uint32_t>(quadsX) + 1,
               nz = static_cast<std::uint32_t>(quadsZ) + 1;
    mesh.positions_.reserve(nx * nz);
    for (std::uint32_t i = 0; i < nx; ++i) {
        for (std::uint32_t k = 0; k < nz; ++k) {
            const float u = static_cast<float>(i) / static_cast<float>(quadsX);
            const float v = static_cast<float>(k) / static_cast<float>(quadsZ);
            mesh.positions_.emplace_back((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth);
            mesh.normals_.emplace_back(0.0f, 1.0f, 0.0f);
            mesh.uvs_.emplace_back(u, v);
        }
    }
    for (std::uint32_t i = 0; i + 1 < nx; ++i) {
        for (std::uint32_t k = 0; k + 1 < nz; ++k) {
            // Vertices are stored in columns along Z, so a step of 1 moves along Z and a step of
            // nz along X. With the default nz = 11, the quad at i = 2, k = 3 has a = 25, b = 26, c
            // = 36, d = 37.
            const std::uint32_t a = i * nz + k, b = a + 1, c = a + nz, d = c + 1;
            // (a, b, c) runs +Z then +X: cross(+Z, +X) = +Y.
            for (std::uint32_t idx : {a, b, c, b, d, c})
                mesh.indices_.push_back(idx);
        }
    }
    mesh.name = "Plane";
    mesh.Finish();
}

// A value outside the enumerators matches no case and leaves the mesh untouched.
void MeshBuilder::Primitive(Mesh& mesh, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            Box(mesh);
            break;
        case PrimitiveType::Sphere:
            Sphere(mesh);
            break;
        case PrimitiveType::Capsule:
            Capsule(mesh);
            break;
        case PrimitiveType::Cylinder:
            Cylinder(mesh);
            break;
        case PrimitiveType::Cone:
            Cone(mesh);
            break;
        case PrimitiveType::Plane:
            Plane(mesh);
            break;
    }
}

std::shared_ptr<Mesh> MeshBuilder::Create(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    Primitive(*mesh, type);
    return mesh;
}

std::shared_ptr<Mesh> MeshBuilder::FromArrays(std::string name, std::span<const Vector3> positions,
                                              std::span<const Vector3> normals,
                                              std::span<const Vector2> uvs,
                                              std::span<const std::uint32_t> indices,
                                              std::span<const SubMesh> submeshes,
                                              std::span<const Color> colors) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // SetData has rejected the arrays here, and the new mesh is released on return, so callers
    // must check for null.
    if (!mesh->SetData(positions, normals, uvs, indices, submeshes, colors))
        return nullptr;
    return mesh;
}

}  // namespace engine
