#pragma once
// The engine: one live scene, the frame loop and its order, lifecycle dispatch, deferred
// destruction, routines and delayed invokes. Exactly one Engine is current at a time.
//
// Frame order: 1 input sampled; 2 pending OnStart; 3 fixed steps (OnFixedUpdate, physics step,
// trigger callbacks, routines waiting for a physics step); 4 OnUpdate; 5 routines and due
// invokes; 6 tweens; 7 OnLateUpdate; 8 render; 9 destructions.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

// A subsystem (physics, tweens, renderer) hooked into the frame order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PhysicsStep(float dt) { (void)dt; }
    virtual void DispatchTriggers() {}
    virtual void TweenStep(float dt, float unscaledDt) { (void)dt, (void)unscaledDt; }
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // A component is about to be destroyed; drop anything that points at it.
    virtual void OnComponentDestroyed(Component* c) { (void)c; }
    // An object in the scene got a new component or another layer.
    virtual void OnObjectChanged(GameObject* go) { (void)go; }
};

// Per-engine state of a module (the render system's registries and settings, say), made on first
// use by Engine::Extension<T>() and destroyed with the engine, after its scene is cleared.
class EngineExtension {
public:
    virtual ~EngineExtension() = default;
};

namespace detail {
template <class T>
inline constexpr char kExtensionKey = 0;  // its address identifies the extension type
}  // namespace detail

struct EngineConfig {
    std::uint64_t seed = 1;
    // Headless runs step a fixed frame time so a run repeats exactly.
    double fixedFrameTime = 1.0 / 60.0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string contentDir;  // empty: the built-in content folder
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    const EngineConfig& config() const { return config_; }
    const std::string& contentDir() const { return contentDir_; }

    // --- scene -----------------------------------------------------------------------------
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Puts an object tree into the scene (as a root or under `parent`) and runs its lifecycle.
    GameObject* AddToScene(std::unique_ptr<GameObject> go, Transform* parent = nullptr);
    // Adds several roots at once: every object is in the scene (singletons findable) before the
    // first OnCreate, then creation runs in file order.
    void AddRoots(std::vector<std::unique_ptr<GameObject>> roots);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // A detached copy of a tree (templates), with references inside the tree pointing at the copy.
    static std::unique_ptr<GameObject> Clone(const GameObject& source);
    GameObject* Instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& source, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);

    // Deferred to the end of the frame.
    void Destroy(GameObject* go);
    void Destroy(Component* c);
    // Destroys every object of the scene now (scene change, shutdown).
    void ClearScene();

    // First active object with this name, depth first in scene order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

    // --- frame -----------------------------------------------------------------------------
    void Step();  // one frame of the fixed headless frame time
    void Step(double realDeltaSeconds);
    void AddSystem(EngineSystem* s);
    void RemoveSystem(EngineSystem* s);

    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    RandomGenerator& random() { return random_; }
    LayerTable& layers() { return layers_; }
    RoutineScheduler& routines() { return routines_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    std::uint64_t frameCount() const { return time_.frameCount; }

    // The engine's instance of T (made with T(Engine&) on first use).
    template <class T>
    T& Extension() {
        static_assert(std::is_base_of_v<EngineExtension, T>);
        const void* key = &detail::kExtensionKey<T>;
        for (auto& e : extensions_)
            if (e.key == key)
                return static_cast<T&>(*e.object);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        extensions_.push_back({key, std::move(made)});
        return ref;
    }

    // The app went to the background (true) or came back (false): window focus, input scripts.
    Event<void(bool)> applicationPause;
    void SetApplicationPaused(bool paused) {
        applicationPaused_ = paused;
        applicationPause.Raise(paused);
    }
    bool applicationPaused() const { return applicationPaused_; }

    // A paused game: from the next frame on (the frame under way finishes as it began), game
    // time, fixed steps (physics), tweens, animators, particles and invokes on game time stand
    // still, and routines wait, except those waiting for real time. Real time, input and the UI
    // go on.
    void SetGamePaused(bool paused);
    bool gamePaused() const { return time_.gamePaused; }

    // --- internal, used by GameObject and Component ------------------------------------------
    void OnActiveChanged(GameObject* go, bool nowActive);
    // An object was placed under a parent in the scene or made a root: enter and reconcile.
    void Parented(GameObject* go);
    void OnComponentAttached(Component* c);
    void OnObjectChanged(GameObject* go);
    void OnComponentEnabledChanged(Component* c, bool enabled);
    void ScheduleInvoke(Component* c, int operation, float delay);
    void CancelInvokes(const Component* c, int operation);  // -1: all
    bool HasInvoke(const Component* c, int operation) const;
    std::size_t ComponentCount() const { return componentCount_; }
    // Room for `more` components to be created and started later without growing the frame
    // lists or the start queue (a component may be queued twice on its way in: creation and
    // enable), for what a level lays out ahead and enters into play mid-level.
    void ReserveComponents(std::size_t more);
    // Changes whenever a component is added to or leaves an object, or an object changes its
    // parent or layer: what was read off the hierarchy before (which ancestors carry what) may
    // be stale.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void NoteStructureChanged() { ++structureVersion_; }
    // Changes whenever a watched object (GameObject::WatchActivity) turns active or inactive in
    // the hierarchy or one of its components is enabled or disabled: what was worked out from
    // who takes part (a UI hit) may be stale.
    std::uint64_t activityVersion() const { return activityVersion_; }

private:
    void EnterScene(GameObject* go);
    void MarkActive(GameObject* go);
    void RunActivation(GameObject* go);
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void Create(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Unlist(Component* c);
    void RunStarts();
    void RunInvokes();
    void RunDestructions();
    void CompactLists();
    void ForEachSystem(auto&& fn);

    std::uint64_t structureVersion_ = 0;
    std::uint64_t activityVersion_ = 0;
    struct PendingInvoke {
        ObjectId target;
        int operation;
        double due;
        std::uint64_t frame;
        std::uint64_t order;
    };

    EngineConfig config_;
    std::string contentDir_;
    TimeState time_;
    InputState input_;
    RandomGenerator random_;
    LayerTable layers_;
    RoutineScheduler routines_;
    int screenWidth_;
    int screenHeight_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    // One list per frame callback, in creation order, with a hint per entry: 0 once the loop
    // found the component inactive or disabled, set again by whatever can make it active and
    // enabled (creation, activation, enable), so inactive pool copies cost no visit.
    struct Listed {
        std::vector<Component*> items;
        std::vector<std::uint8_t> live;
        void Reserve(std::size_t n) {
            items.reserve(n);
            live.reserve(n);
        }
    };
    void Rehint(Component* c);
    template <class Call>
    void RunList(Listed& list, Call call);
    Listed update_;
    Listed fixed_;
    Listed late_;
    bool listsDirty_ = false;
    // Components that may start at the next start phase: those created, activated or enabled
    // since the last one, with their creation order (the order OnStart is called in).
    struct StartEntry {
        std::uint64_t order;
        ObjectId id;
    };
    void QueueStart(Component* c);
    std::vector<StartEntry> startQueue_;
    std::vector<StartEntry> startBatch_;
    std::uint64_t createOrder_ = 0;
    std::vector<ObjectId> destroyQueue_;
    std::vector<PendingInvoke> invokes_;
    std::vector<std::size_t> dueScratch_;
    std::uint64_t invokeOrder_ = 0;
    std::vector<EngineSystem*> systems_;
    struct ExtensionEntry {
        const void* key;
        std::unique_ptr<EngineExtension> object;
    };
    std::vector<ExtensionEntry> extensions_;
    std::size_t componentCount_ = 0;
    double fixedAccumulator_ = 0.0;
    bool applicationPaused_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
