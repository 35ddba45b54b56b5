#include "engine/render/primitive_lod.h"

#include <cmath>
#include <limits>

#include "engine/render/render_world.h"

namespace engine {
namespace {

constexpr float kPixelsPerSegment = 4.0f;
constexpr int kLevels[] = {24, 16, 12, 8};

bool Round(PrimitiveType t) {
    return t == PrimitiveType::Sphere || t == PrimitiveType::Capsule ||
           t == PrimitiveType::Cylinder;
}

void BuildCoarse(Mesh& mesh, PrimitiveType type, int segments) {
    switch (type) {
        case PrimitiveType::Sphere:
            MeshBuilder::Sphere(mesh, 0.5f, segments, std::max(segments * 2 / 3, 6));
            break;
        case PrimitiveType::Capsule:
            MeshBuilder::Capsule(mesh, 0.5f, 2.0f, segments, std::max(segments / 3, 3));
            break;
        default:
            MeshBuilder::Cylinder(mesh, 0.5f, 2.0f, segments);
            break;
    }
}

}  // namespace

int LodSegments(float pixels) {
    const float wanted = math::kPi * pixels / kPixelsPerSegment;
    // Written so that a size that is not a number keeps the full mesh.
    for (std::size_t i = 1; i < std::size(kLevels); ++i)
        if (!(wanted <= static_cast<float>(kLevels[i])))
            return kLevels[i - 1];
    return kLevels[std::size(kLevels) - 1];
}

float ScreenDiameter(float radius, float depth, float projYY, int height) {
    if (depth <= radius)
        return std::numeric_limits<float>::infinity();
    return radius * std::abs(projYY) * static_cast<float>(height) / depth;
}

void PrimitiveLods::Register(const Mesh* full, PrimitiveType type) {
    if (!full || !Round(type))
        return;
    for (const Entry& e : entries_)
        if (e.full == full)
            return;
    entries_.push_back({full, type, {}});
}

const Mesh* PrimitiveLods::For(const Mesh* mesh, float pixels) {
    const int segments = LodSegments(pixels);
    if (segments >= kLevels[0])
        return mesh;
    for (Entry& e : entries_) {
        if (e.full != mesh)
            continue;
        const std::size_t level = segments == 16 ? 0 : segments == 12 ? 1 : 2;
        std::shared_ptr<Mesh>& slot = e.coarse[level];
        if (!slot) {
            slot = std::make_shared<Mesh>();
            BuildCoarse(*slot, e.type, segments);
        }
        return slot.get();
    }
    return mesh;
}

const Mesh* PrimitiveLods::ForView(const Mesh* mesh, const Bounds& world, const CameraView& view,
                                   int height) {
    if (entries_.empty())
        return mesh;
    const float radius = glm::length(world.extents);
    const float depth = -(view.view * Vector4(world.center, 1.0f)).z;
    return For(mesh, ScreenDiameter(radius, depth, view.projection[1][1], height));
}

}  // namespace engine
