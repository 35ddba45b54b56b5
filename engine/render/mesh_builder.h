#pragma once
// Procedural meshes. Sizes follow the usual primitives: a unit box, a sphere of diameter 1, a
// capsule and a cylinder 2 tall with radius 0.5, a cone 1 tall, a 10 × 10 plane facing up; all
// centred on the origin with Y up. Every builder refills the given mesh (keeping its capacity) or
// makes a new shared one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

enum class PrimitiveType : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane };

class MeshBuilder {
public:
    static void Box(Mesh& mesh, const Vector3& size = Vector3(1.0f));
    // Longitude segments around Y, latitude rings from pole to pole.
    static void Sphere(Mesh& mesh, float radius = 0.5f, int segments = 24, int rings = 16);
    // Height is the whole length including both caps; it is at least 2 × radius.
    static void Capsule(Mesh& mesh, float radius = 0.5f, float height = 2.0f, int segments = 24,
                        int capRings = 8);
    static void Cylinder(Mesh& mesh, float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Apex up at +height/2, base down.
    static void Cone(Mesh& mesh, float radius = 0.5f, float height = 1.0f, int segments = 24);
    // In the XZ plane, normal +Y, with the given number of quads along X and Z.
    static void Plane(Mesh& mesh, float width = 10.0f, float depth = 10.0f, int quadsX = 10,
                      int quadsZ = 10);
    // The built-in primitive of that type with its default sizes.
    static void Primitive(Mesh& mesh, PrimitiveType type);

    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    // A mesh from caller arrays (a swept road, say); see Mesh::SetData for the rules. Null, with
    // the fault logged, when the arrays do not fit together.
    static std::shared_ptr<Mesh> FromArrays(std::string name, std::span<const Vector3> positions,
                                            std::span<const Vector3> normals,
                                            std::span<const Vector2> uvs,
                                            std::span<const std::uint32_t> indices,
                                            std::span<const SubMesh> submeshes = {},
                                            std::span<const Color> colors = {});

    static const char* Name(PrimitiveType type);

private:
    struct ProfilePoint {
        float radius;
        float y;
        Vector2 normal;  // in the (radial, y) plane
        float v;         // texture v
        bool joinNext;   // false: a hard edge, no faces to the next point
    };
    // Revolves a profile (top to bottom) about Y.
    static void Lathe(Mesh& mesh, std::span<const ProfilePoint> profile, int segments);
};

}  // namespace engine
