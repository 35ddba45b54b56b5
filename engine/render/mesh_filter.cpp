/*
 * Gives each filter the mesh it shows from one of two sources, chosen in OnCreate. A sibling
 * spline generator has its arrays copied into a mesh made for this filter; otherwise a per-engine
 * table hands out a shared primitive, built on first request. A fed filter is listed with the
 * RenderWorld while enabled, and OnDisable or the destructor takes it off again. The generator's
 * mesh version, kept with a flag, decides whether SyncFromGenerator copies anything.
 */
#include "engine/render/mesh_filter.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/primitive_lod.h"
#include "engine/render/render_world.h"
#include "engine/splines/spline_mesh_generator.h"

namespace engine {

PL_REGISTER_COMPONENT(MeshFilter);

namespace {

// One mesh per primitive per engine: a level spawns many copies of the same shapes.
class PrimitiveMeshes final : public EngineExtension {
public:
    explicit PrimitiveMeshes(Engine& engine) : engine_(engine) {}

    const std::shared_ptr<Mesh>& Get(MeshPrimitive p) {
        // The enum value is the index, so the array needs one slot per MeshPrimitive; a new
        // enumerator means a larger array and a new case in ToType.
        auto& slot = meshes_[static_cast<std::size_t>(p)];
        if (!slot) {
            slot = MeshBuilder::Create(ToType(p));
            // The registry stores only the raw pointer; the slot is what keeps the mesh alive.
            PrimitiveLods::Of(engine_).Register(slot.get(), ToType(p));
        }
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

    Engine& engine_;
    std::array<std::shared_ptr<Mesh>, 7> meshes_;
};

}  // namespace

// The generator link, sync state and listing are left at their defaults, so a copy never counts as
// listed before it is enabled itself.
MeshFilter::MeshFilter(const MeshFilter& o) : Component(o), mesh(o.mesh), primitive(o.primitive) {}

MeshFilter::~MeshFilter() {
    if (listing_.world)
        listing_.world->Remove(this);
}

splines::SplineMeshGenerator* MeshFilter::generator() const {
    return generator_.get();
}

void MeshFilter::OnCreate() {
    if (auto* gen = GetComponent<splines::SplineMeshGenerator>()) {
        generator_ = gen;
        GameObject* go = gameObject();
        mesh = std::make_shared<Mesh>(go ? go->name() : std::string("Road"));
        // Forces the first copy even when the generator's version equals the initial
        // syncedVersion_ of 0.
        synced_ = false;
        SyncFromGenerator();
        return;
    }
    EnsureMesh();
}

void MeshFilter::EnsureMesh() {
    if (mesh || primitive == MeshPrimitive::None)
        return;
    if (GameObject* go = gameObject(); go && go->engine())
        mesh = go->engine()->Extension<PrimitiveMeshes>().Get(primitive);
}

void MeshFilter::OnEnable() {
    if (!generator_.id().valid())
        return;
    if (GameObject* go = gameObject(); go && go->engine())
        RenderWorld::Of(*go->engine()).Add(this);
}

void MeshFilter::OnDisable() {
    if (listing_.world)
        listing_.world->Remove(this);
}

bool MeshFilter::SyncFromGenerator() {
    splines::SplineMeshGenerator* gen = generator_.get();
    if (!gen || !mesh)
        return false;
    if (synced_ && syncedVersion_ == gen->meshVersion())
        return false;
    const splines::SplineMeshData& data = gen->mesh();
    submeshes_.clear();
    for (const splines::SplineSubMesh& s : data.submeshes)
        submeshes_.push_back({s.indexStart, s.indexCount});
    if (data.vertexCount() == 0) {
        mesh->Clear();
    } else if (!mesh->SetData(data.positions, data.normals, data.uvs, data.indices, submeshes_,
                              data.colors)) {
        mesh->Clear();
    }
    // Recorded even when SetData refused the arrays: the mesh stays empty and the same data is not
    // tried again until the generator's version changes.
    syncedVersion_ = gen->meshVersion();
    synced_ = true;
    return true;
}

}  // namespace engine
