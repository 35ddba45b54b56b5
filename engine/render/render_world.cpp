/*
 * Keeps raw pointer lists of the enabled render components and turns them into one culled view per
 * camera each frame. Components enter and leave through Add and Remove, which keep each item's
 * listing_ in step with its place in its list. Render feeds the meshes and steps the particles,
 * PrepareViews then culls into arrays shared by all views, and the backend reads the result last.
 * The lists own nothing, so a component has to be removed before it is destroyed.
 */
#include "engine/render/render_world.h"

#include "engine/render/primitive_lod.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"

namespace engine {

RenderWorld::RenderWorld(Engine& engine) : engine_(engine) {
    // Starting capacities, not limits: a larger scene grows the lists once and keeps the storage.
    renderers_.reserve(1024);
    cameras_.reserve(8);
    lights_.reserve(8);
    particles_.reserve(256);
    fedFilters_.reserve(64);
    views_.reserve(8);
    cameraOrder_.reserve(8);
    ranges_.reserve(8);
    visible_.reserve(2048);
    visibleParticles_.reserve(512);
    backend_ = std::make_unique<NullBackend>();
    engine_.AddSystem(this);
}

RenderWorld::~RenderWorld() {
    engine_.RemoveSystem(this);
    // The scene is cleared before extensions go, so these are normally empty already.
    for (Renderer* r : renderers_)
        r->listing_.world = nullptr, r->listing_.slot = -1;
    // Components still listed are marked unlisted, so none keeps a pointer to a destroyed world.
    for (Camera* c : cameras_)
        c->listing_.world = nullptr, c->listing_.slot = -1;
    for (Light* l : lights_)
        l->listing_.world = nullptr, l->listing_.slot = -1;
    for (ParticleSystem* p : particles_)
        p->listing_.world = nullptr, p->listing_.slot = -1;
    for (MeshFilter* f : fedFilters_)
        f->listing_.world = nullptr, f->listing_.slot = -1;
}

RenderWorld* RenderWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &Of(*e) : nullptr;
}

template <class T>
void RenderWorld::Insert(std::vector<T*>& list, T* item) {
    // An item already listed, here or in another world, is left alone, so adding twice is harmless
    // and one slot number is enough.
    if (item->listing_.world)
        return;
    item->listing_.world = this;
    item->listing_.slot = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void RenderWorld::Erase(std::vector<T*>& list, T* item) {
    // Removing an item that is not listed here does nothing. Otherwise the last item fills the gap
    // in constant time, at the cost of order: taking B out of A, B, C, D leaves A, D, C, with D's
    // slot now 1.
    if (item->listing_.world != this)
        return;
    const auto slot = static_cast<std::size_t>(item->listing_.slot);
    T* last = list.back();
    list[slot] = last;
    last->listing_.slot = static_cast<int>(slot);
    list.pop_back();
    // Cleared last, because when the item is itself the last one, the slot written above is its
    // own.
    item->listing_.world = nullptr;
    item->listing_.slot = -1;
}

void RenderWorld::Add(Renderer* r) {
    Insert(renderers_, r);
}
void RenderWorld::Remove(Renderer* r) {
    Erase(renderers_, r);
}
void RenderWorld::Add(Light* l) {
    Insert(lights_, l);
}
void RenderWorld::Remove(Light* l) {
    Erase(lights_, l);
}
void RenderWorld::Add(ParticleSystem* p) {
    Insert(particles_, p);
}
void RenderWorld::Remove(ParticleSystem* p) {
    Erase(particles_, p);
}
void RenderWorld::Add(MeshFilter* f) {
    Insert(fedFilters_, f);
}
void RenderWorld::Remove(MeshFilter* f) {
    Erase(fedFilters_, f);
}

// Cameras keep the order they were enabled in, so "the first MainCamera" is stable.
void RenderWorld::Add(Camera* c) {
    if (c->listing_.world)
        return;
    c->listing_.world = this;
    c->listing_.slot = static_cast<int>(cameras_.size());
    cameras_.push_back(c);
}

void RenderWorld::Remove(Camera* c) {
    if (c->listing_.world != this)
        return;
    // Later cameras move down one place, so their slots are renumbered: with slot 0 of three
    // removed, slots 1 and 2 become 0 and 1.
    cameras_.erase(cameras_.begin() + c->listing_.slot);
    for (std::size_t i = static_cast<std::size_t>(c->listing_.slot); i < cameras_.size(); ++i)
        cameras_[i]->listing_.slot = static_cast<int>(i);
    c->listing_.world = nullptr;
    c->listing_.slot = -1;
}

Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

Light* RenderWorld::sun() const {
    const RenderSettings& settings = engine_.Extension<RenderSettings>();
    // A chosen sun counts only while it is listed in this world; once disabled, the search below
    // takes over.
    if (Light* l = settings.sun.get(); l && l->listing_.world == this)
        return l;
    for (Light* l : lights_)
        if (l->type == LightType::Directional)
            return l;
    return nullptr;
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // The previous backend is destroyed here, which ends any reference EmplaceBackend returned for
    // it.
    backend_ = std::move(backend);
    if (!backend_) {
        // Nothing will read this frame's lists: drop them rather than leave them stale.
        views_.clear();
        visible_.clear();
        visibleParticles_.clear();
        for (Renderer* r : renderers_)
            r->visible_ = false;
    }
}

const std::shared_ptr<Mesh>& RenderWorld::PrimitiveMesh(PrimitiveType type) {
    // The type is the array index, so its value has to stay below the size of primitives_.
    auto& slot = primitives_[static_cast<std::size_t>(type)];
    if (!slot) {
        slot = MeshBuilder::Create(type);
        // PrimitiveLods finds a mesh by this raw pointer. The slot is filled once and keeps the
        // mesh alive as long as the world.
        PrimitiveLods::Of(engine_).Register(slot.get(), type);
    }
    return slot;
}

const std::shared_ptr<Material>& RenderWorld::defaultMaterial() {
    if (!defaultMaterial_) {
        defaultMaterial_ = std::make_shared<Material>("Standard");
        defaultMaterial_->name = "Default";
        defaultMaterial_->SetColor(Color(1.0f));
    }
    return defaultMaterial_;
}

std::unique_ptr<GameObject> RenderWorld::MakePrimitive(PrimitiveType type) {
    auto go = std::make_unique<GameObject>(MeshBuilder::Name(type));
    go->AddComponent<MeshFilter>()->mesh = PrimitiveMesh(type);
    // Mesh and material are shared by all primitives, so a change made to either object shows on
    // each of them.
    go->AddComponent<MeshRenderer>()->materials.push_back(defaultMaterial());
    return go;
}

GameObject* RenderWorld::CreatePrimitive(PrimitiveType type, Transform* parent) {
    return engine_.AddToScene(MakePrimitive(type), parent);
}

void RenderWorld::PrepareViews() {
    views_.clear();
    visible_.clear();
    visibleParticles_.clear();
    // The flag means seen by at least one camera this frame, so it is reset once here and not per
    // camera.
    for (Renderer* r : renderers_)
        r->visible_ = false;

    // By depth, ties in enabling order. Insertion sort: a handful of cameras, and unlike
    // std::stable_sort it needs no buffer from the heap.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i) {
        Camera* c = cameraOrder_[i];
        std::size_t j = i;
        // The strict comparison keeps equal depths in enabling order: depths 1, 0, 1 become 0, 1,
        // 1 with the two 1s unswapped.
        for (; j > 0 && cameraOrder_[j - 1]->depth > c->depth; --j)
            cameraOrder_[j] = cameraOrder_[j - 1];
        cameraOrder_[j] = c;
    }

    // Spans are made once every list is complete: growing a list would move its storage.
    ranges_.clear();
    for (Camera* cam : cameraOrder_) {
        // This reference, like the one to the range below, holds only until the next camera's
        // emplace_back, which may move the storage.
        CameraView& v = views_.emplace_back();
        v.camera = cam;
        v.view = cam->worldToCameraMatrix();
        v.projection = cam->projectionMatrix();
        v.viewProjection = v.projection * v.view;
        // Built from projection times view, the frustum is in world space and can be tested
        // against world bounds directly.
        v.frustum = Frustum(v.viewProjection);
        ViewRange& range = ranges_.emplace_back();
        range.first = visible_.size();
        for (Renderer* r : renderers_) {
            const int layer = r->gameObject()->layer();
            // The range test has to come before the shift, which is undefined for a negative count
            // or one of 32 and more. Layer 3 tests bit value 8 of the mask.
            if (layer < 0 || layer > 31 || !(cam->cullingMask & (1u << layer)))
                continue;
            Bounds b;
            if (!r->ComputeWorldBounds(b) || !v.frustum.Intersects(b))
                continue;
            r->visible_ = true;
            // A renderer seen by two cameras is listed twice, once in each camera's range.
            visible_.push_back(r);
        }
        range.count = visible_.size() - range.first;
        range.firstParticles = visibleParticles_.size();
        for (ParticleSystem* p : particles_) {
            const int layer = p->gameObject()->layer();
            // Systems with no live particles are dropped before their bounds are asked for.
            if (p->particleCount() == 0 || layer < 0 || layer > 31 ||
                !(cam->cullingMask & (1u << layer)) || !v.frustum.Intersects(p->bounds()))
                continue;
            visibleParticles_.push_back(p);
        }
        range.countParticles = visibleParticles_.size() - range.firstParticles;
    }
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // If the first camera sees 3 renderers and the second 2, their ranges start at 0 and 3,
        // and both spans look into the same array.
        views_[i].renderers = {visible_.data() + ranges_[i].first, ranges_[i].count};
        views_[i].particleSystems = {visibleParticles_.data() + ranges_[i].firstParticles,
                                     ranges_[i].countParticles};
    }
}

void RenderWorld::Render() {
    const TimeState& time = engine_.time();
    for (MeshFilter* f : fedFilters_)
        f->SyncFromGenerator();
    // Stepped before culling, so the particle counts and bounds tested in PrepareViews belong to
    // this frame. Each system picks scaled or unscaled time for itself.
    if (particlesWanted_)
        for (ParticleSystem* p : particles_)
            p->Simulate(p->useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    // Counted before drawing, so a backend reads 1 from framesRendered() during the first frame.
    ++frames_;
    // Without a backend nothing draws, so the per-camera culling and listing is skipped.
    if (!backend_)
        return;
    // Has to come before the backend, which gets only the world and finds the views in it.
    PrepareViews();
    backend_->RenderFrame(*this);
}

}  // namespace engine
