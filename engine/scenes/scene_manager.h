#pragma once
// Scene changes of one engine. A scene replaces the whole current scene (single mode): the new
// file is built outside the scene first (engine::SceneLoad), so a bad file keeps the old scene
// and reports its LoadError; only a complete tree clears the old scene and goes in.
//
//   auto op = SceneManager::Of(engine).LoadSceneAsync("scenes/game.json");
//   op->allowSceneActivation = false;       // hold the new scene once it is built
//   ... op->progress() climbs to 0.9 and stays there while held ...
//   op->allowSceneActivation = true;        // replaced at the end of that frame
//
// Asynchronous loads are stepped at the end of each frame, after destructions, so the scene is
// never cleared under a running callback. Loads run one at a time, in request order.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/load_error.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/inplace_function.h"

namespace engine {

class SceneLoadOperation {
public:
    // Progress while built and held: the load stops here until activation is allowed.
    static constexpr float kHeldProgress = 0.9f;

    using CompletedCallback = InplaceFunction<void(const SceneLoadOperation&), 48>;

    const std::string& path() const { return path_; }
    // 0 at the start, climbing to kHeldProgress while the file is built, kHeldProgress once it
    // is built, 1 once the scene has replaced the old one. A failed load stays where it failed.
    float progress() const;
    // Activated, or failed.
    bool isDone() const { return done_; }
    bool failed() const { return load_.failed(); }
    // Built and waiting for allowSceneActivation.
    bool ready() const { return load_.ready(); }
    const LoadError& error() const { return load_.error(); }

    // While false a built scene waits; may be changed at any time.
    bool allowSceneActivation = true;

    // Called once when the operation is done (activated or failed); at once when it already is.
    void OnCompleted(CompletedCallback callback);

private:
    friend class SceneManager;
    SceneLoadOperation(Engine& engine, std::string path);

    std::string path_;
    SceneLoad load_;
    bool done_ = false;
    float failedAt_ = 0.0f;
    CompletedCallback completed_;
};

class SceneManager final : public EngineExtension, public EngineSystem {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Of(Engine& engine) { return engine.Extension<SceneManager>(); }
    static SceneManager& Current() { return Of(Engine::Current()); }

    // Starts loading a scene file (path in the content folder) in single mode.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string path);
    // Builds and swaps in at once; on failure keeps the current scene and fills `error` (or logs
    // it). Call it between frames, not from a component of the scene it replaces.
    bool LoadScene(std::string_view path, LoadError* error = nullptr);

    // Path of the scene last put in by this manager; empty before the first.
    const std::string& currentScene() const { return current_; }
    // Operations not yet done.
    std::size_t pendingCount() const { return queue_.size(); }

    // Raised after a new scene has replaced the old one (its objects created), with its path.
    Event<void(const std::string&)> sceneLoaded;

    // Slices of build work (one root object each) done per frame for the front load: at least
    // stepsPerFrame, and at least enough that any scene is built within maxLoadFrames frames
    // (both fixed by the file, so a headless run repeats exactly); then more while the frame's
    // loading has taken less than sliceBudget (windowed runs set one: a window's frames take
    // real time anyway).
    int stepsPerFrame = 4;
    int maxLoadFrames = 60;
    std::chrono::microseconds sliceBudget{0};

    void EndOfFrame() override;

private:
    void Replace(SceneLoad& load, const std::string& path);
    void Finish(SceneLoadOperation& op);

    Engine& engine_;
    std::string current_;
    std::vector<std::shared_ptr<SceneLoadOperation>> queue_;
};

}  // namespace engine
