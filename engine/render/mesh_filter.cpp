#include "engine/render/mesh_filter.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_builder.h"

namespace engine {

PL_REGISTER_COMPONENT(MeshFilter);

namespace {

// One mesh per primitive per engine: a level spawns many copies of the same shapes.
class PrimitiveMeshes final : public EngineExtension {
public:
    explicit PrimitiveMeshes(Engine& engine) { (void)engine; }

    const std::shared_ptr<Mesh>& Get(MeshPrimitive p) {
        auto& slot = meshes_[static_cast<std::size_t>(p)];
        if (!slot)
            slot = MeshBuilder::Create(ToType(p));
        return slot;
    }

private:
    static PrimitiveType ToType(MeshPrimitive p) {
        switch (p) {
            case MeshPrimitive::Sphere:
                return PrimitiveType::Sphere;
            case MeshPrimitive::Capsule:
                return PrimitiveType::Capsule;
            case MeshPrimitive::Cylinder:
                return PrimitiveType::Cylinder;
            case MeshPrimitive::Cone:
                return PrimitiveType::Cone;
            case MeshPrimitive::Plane:
                return PrimitiveType::Plane;
            case MeshPrimitive::None:
            case MeshPrimitive::Box:
                break;
        }
        return PrimitiveType::Box;
    }

    std::array<std::shared_ptr<Mesh>, 7> meshes_;
};

}  // namespace

void MeshFilter::OnCreate() {
    if (mesh || primitive == MeshPrimitive::None)
        return;
    if (GameObject* go = gameObject(); go && go->engine())
        mesh = go->engine()->Extension<PrimitiveMeshes>().Get(primitive);
}

}  // namespace engine
