#pragma once
// The engine's rendering state: the enabled renderers, cameras, lights and particle systems, the
// per-camera culling of each frame, the shared primitive meshes, and the backend that draws. One
// per engine (Engine::Extension<RenderWorld>()); it hooks itself into the render step of the frame.
//
// Each frame, in the render step: meshes fed by spline mesh generators take the generators' new
// arrays, particle systems are simulated, then for every enabled camera
// (lowest depth first) the renderers on a layer in its culling mask whose world bounds meet its
// frustum are listed, then the backend renders. Without a backend (headless runs that draw
// nothing) the meshes are fed and the particles simulated, but nothing is culled or listed. The
// lists reuse their storage: a steady frame allocates nothing.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_backend.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class MeshFilter;
class ParticleSystem;
class Renderer;

// What one camera sees this frame.
struct CameraView {
    Camera* camera = nullptr;
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Matrix4 viewProjection{1.0f};
    Frustum frustum;
    std::span<Renderer* const> renderers;              // visible, in listing order
    std::span<ParticleSystem* const> particleSystems;  // live and visible
};

class RenderWorld final : public EngineExtension, private EngineSystem {
public:
    explicit RenderWorld(Engine& engine);
    ~RenderWorld() override;

    static RenderWorld& Of(Engine& engine) { return engine.Extension<RenderWorld>(); }
    // The current engine's world, or null without a current engine.
    static RenderWorld* Current();

    Engine& engine() const { return engine_; }

    // Enabled and active components, in no fixed order.
    std::span<Renderer* const> renderers() const { return renderers_; }
    std::span<Camera* const> cameras() const { return cameras_; }
    std::span<Light* const> lights() const { return lights_; }
    std::span<ParticleSystem* const> particleSystems() const { return particles_; }

    // First enabled camera tagged "MainCamera", in the order cameras were enabled.
    Camera* mainCamera() const;
    // RenderSettings::sun when set and enabled, else the first enabled directional light.
    Light* sun() const;

    // Views of the frame being rendered (valid inside RenderBackend::RenderFrame and until the
    // next frame).
    std::span<const CameraView> views() const { return views_; }
    std::uint64_t framesRendered() const { return frames_; }

    // The NullBackend unless set otherwise; null skips culling (views stay empty, no renderer
    // is visible) while render steps still count in framesRendered().
    RenderBackend* backend() const { return backend_.get(); }
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    template <class B, class... A>
    B& EmplaceBackend(A&&... args) {
        auto b = std::make_unique<B>(std::forward<A>(args)...);
        B& ref = *b;
        SetBackend(std::move(b));
        return ref;
    }

    // Off: the render step leaves particle systems where they are. A run that never draws (no
    // backend, no screenshots) sets it off, since nothing in the game reads particles; systems
    // are still played, stopped and emitted into by code. On by default.
    void SetParticlesWanted(bool wanted) { particlesWanted_ = wanted; }
    bool particlesWanted() const { return particlesWanted_; }

    // Shared built-in meshes, made on first use.
    const std::shared_ptr<Mesh>& PrimitiveMesh(PrimitiveType type);
    // White "Standard" material given to primitives.
    const std::shared_ptr<Material>& defaultMaterial();
    // A detached object with a MeshFilter holding the shared primitive mesh and a MeshRenderer
    // with the default material; put it in the scene with Engine::AddToScene.
    std::unique_ptr<GameObject> MakePrimitive(PrimitiveType type);
    GameObject* CreatePrimitive(PrimitiveType type, Transform* parent = nullptr);

    // Runs the render step now (tests; the engine calls it every frame).
    void RenderNow() { Render(); }

    // Registration, called by the components as they are enabled and disabled.
    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    // Filters fed by a spline mesh generator, synced before culling.
    void Add(MeshFilter* f);
    void Remove(MeshFilter* f);
    std::span<MeshFilter* const> fedFilters() const { return fedFilters_; }

private:
    template <class T>
    void Insert(std::vector<T*>& list, T* item);
    template <class T>
    void Erase(std::vector<T*>& list, T* item);
    void Render() override;
    void PrepareViews();

    Engine& engine_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<MeshFilter*> fedFilters_;
    std::vector<CameraView> views_;
    std::vector<Camera*> cameraOrder_;
    struct ViewRange {
        std::size_t first, count, firstParticles, countParticles;
    };
    std::vector<ViewRange> ranges_;
    std::vector<Renderer*> visible_;
    std::vector<ParticleSystem*> visibleParticles_;
    std::unique_ptr<RenderBackend> backend_;
    std::array<std::shared_ptr<Mesh>, 6> primitives_;
    std::shared_ptr<Material> defaultMaterial_;
    std::uint64_t frames_ = 0;
    bool particlesWanted_ = true;
};

}  // namespace engine
