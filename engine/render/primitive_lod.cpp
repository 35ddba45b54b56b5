#include "engine/render/primitive_lod.h"

#include <cmath>
#include <limits>

#include "engine/core/dmath.h"
#include "engine/render/draw_order.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {

// How far a flat side may fall inside the round outline, in pixels.
constexpr float kMaxSagPixels = 0.5f;
constexpr int kLevels[] = {24, 16, 12, 8, 6};
// Radius of the round section of every built primitive (see MeshBuilder).
constexpr float kBuiltRadius = 0.5f;

bool Round(PrimitiveType t) {
    return t == PrimitiveType::Sphere || t == PrimitiveType::Capsule ||
           t == PrimitiveType::Cylinder;
}

void BuildCoarse(Mesh& mesh, PrimitiveType type, int segments) {
    switch (type) {
        case PrimitiveType::Sphere:
            MeshBuilder::Sphere(mesh, kBuiltRadius, segments, std::max(segments * 2 / 3, 4));
            break;
        case PrimitiveType::Capsule:
            MeshBuilder::Capsule(mesh, kBuiltRadius, 2.0f, segments, std::max(segments / 3, 2));
            break;
        default:
            MeshBuilder::Cylinder(mesh, kBuiltRadius, 2.0f, segments);
            break;
    }
}

}  // namespace

int LodSegments(float pixels) {
    // A chord of a circle of radius r spanning 2π/n sags r (1 - cos(π/n)) below the arc.
    const float r = pixels * 0.5f;
    // Written so that a size that is not a number keeps the full mesh.
    for (std::size_t i = std::size(kLevels); i-- > 1;) {
        const float sag =
            r * (1.0f - engine::dmath::cos(math::kPi / static_cast<float>(kLevels[i])));
        if (sag <= kMaxSagPixels)
            return kLevels[i];
    }
    return kLevels[0];
}

float ScreenDiameter(float radius, float depth, float projYY, int height) {
    if (depth <= radius)
        return std::numeric_limits<float>::infinity();
    return radius * std::abs(projYY) * static_cast<float>(height) / depth;
}

void PrimitiveLods::Register(const Mesh* full, PrimitiveType type) {
    if (!full || !Round(type))
        return;
    if (Find(full))
        return;
    entries_.push_back({full, type, {}});
}

PrimitiveLods::Entry* PrimitiveLods::Find(const Mesh* mesh) {
    for (Entry& e : entries_)
        if (e.full == mesh)
            return &e;
    return nullptr;
}

const Mesh* PrimitiveLods::Coarse(Entry& e, int segments) {
    if (segments >= kLevels[0])
        return e.full;
    std::size_t level = 1;
    while (level + 1 < std::size(kLevels) && kLevels[level] > segments)
        ++level;
    std::shared_ptr<Mesh>& slot = e.coarse[level - 1];
    if (!slot) {
        slot = std::make_shared<Mesh>();
        BuildCoarse(*slot, e.type, kLevels[level]);
    }
    return slot.get();
}

const Mesh* PrimitiveLods::For(const Mesh* mesh, float pixels) {
    Entry* e = entries_.empty() ? nullptr : Find(mesh);
    return e ? Coarse(*e, LodSegments(pixels)) : mesh;
}

const Mesh* PrimitiveLods::ForView(const Mesh* mesh, const Matrix4& model, const CameraView& view,
                                   int height) {
    Entry* e = entries_.empty() ? nullptr : Find(mesh);
    if (!e)
        return mesh;
    // Capsules and cylinders run along their y axis: only x and z widen the round section.
    const float sx = glm::length(Vector3(model[0])), sz = glm::length(Vector3(model[2]));
    float scale = std::max(sx, sz);
    if (e->type == PrimitiveType::Sphere)
        scale = std::max(scale, glm::length(Vector3(model[1])));
    const float depth = ViewDepth(view.view, Vector3(model[3]));
    return Coarse(*e, LodSegments(ScreenDiameter(kBuiltRadius * scale, depth, view.projection[1][1],
                                                 height)));
}

}  // namespace engine
