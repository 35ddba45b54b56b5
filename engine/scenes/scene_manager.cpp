/*
 * Swaps whole scenes, either at once or through a queue of operations that advances at the end of
 * each frame. Both routes build the tree through SceneLoad and end in Replace, which clears the
 * old scene, adds the new roots and then raises sceneLoaded. Only the front operation is stepped,
 * so one that is held back also holds up those queued after it. Finish closes an operation,
 * whether activated or failed.
 */
#include "engine/scenes/scene_manager.h"

#include <algorithm>
#include <chrono>

#include <utility>

#include "engine/core/log.h"

namespace engine {

SceneLoadOperation::SceneLoadOperation(Engine& engine, std::string path)
    : path_(path), load_(SceneLoad::File(engine, std::move(path))) {}

float SceneLoadOperation::progress() const {
    if (load_.activated())
        return 1.0f;
    if (load_.failed())
        return failedAt_;
    // The build's own 0..1 scaled into 0..0.9, so the held value is reached exactly when built.
    return load_.ready() ? kHeldProgress : load_.progress() * kHeldProgress;
}

void SceneLoadOperation::OnCompleted(CompletedCallback callback) {
    if (done_) {
        if (callback)
            callback(*this);
        return;
    }
    completed_ = std::move(callback);
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    queue_.reserve(4);
    engine_.AddSystem(this);
}

SceneManager::~SceneManager() {
    engine_.RemoveSystem(this);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string path) {
    // The constructor is private and open to this class as a friend, so make_shared could not call
    // it.
    std::shared_ptr<SceneLoadOperation> op(new SceneLoadOperation(engine_, std::move(path)));
    queue_.push_back(op);
    return op;
}

bool SceneManager::LoadScene(std::string_view path, LoadError* error) {
    SceneLoad load = SceneLoad::File(engine_, std::string(path));
    if (!load.Finish()) {
        if (error)
            *error = load.error();
        else
            Log::Error(load.error().ToString());
        return false;
    }
    Replace(load, std::string(path));
    return true;
}

void SceneManager::Replace(SceneLoad& load, const std::string& path) {
    // Take the roots first: clearing the old scene must not touch the new tree.
    std::vector<std::unique_ptr<GameObject>> roots = load.TakeRoots();
    engine_.ClearScene();
    current_ = path;
    engine_.AddRoots(std::move(roots));
    sceneLoaded.Raise(current_);
}

void SceneManager::Finish(SceneLoadOperation& op) {
    // Set before the callback runs, so the callback sees isDone() as true and anything it passes
    // to OnCompleted is called at once.
    op.done_ = true;
    if (op.failed())
        Log::Error(op.error().ToString());
    SceneLoadOperation::CompletedCallback callback = std::move(op.completed_);
    op.completed_ = nullptr;
    if (callback)
        callback(op);
}

void SceneManager::EndOfFrame() {
    if (queue_.empty())
        return;
    // Keep the operation alive through callbacks that may drop the caller's handle.
    std::shared_ptr<SceneLoadOperation> op = queue_.front();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + sliceBudget;
    for (std::size_t i = 0; !op->load_.ready() && !op->load_.failed(); ++i) {
        // With 300 roots and 60 frames the minimum is 300 / 60 + 1 = 6 steps, which beats a
        // stepsPerFrame of 4. The max with 1 keeps the divisor above zero and the load moving.
        const std::size_t frames = static_cast<std::size_t>(std::max(maxLoadFrames, 1));
        const std::size_t least = std::max(static_cast<std::size_t>(std::max(stepsPerFrame, 1)),
                                           op->load_.rootCount() / frames + 1);
        if (i >= least && Clock::now() >= end)
            break;
        // Saved before the step, because progress() returns this value once the step has failed.
        op->failedAt_ = op->progress();
        op->load_.Step();
    }
    if (op->load_.failed()) {
        queue_.erase(queue_.begin());
        Finish(*op);
        return;
    }
    if (!op->load_.ready() || !op->allowSceneActivation)
        return;
    // Leaves the queue before any listener runs, so pendingCount() no longer includes it when
    // sceneLoaded is raised.
    queue_.erase(queue_.begin());
    Replace(op->load_, op->path_);
    Finish(*op);
}

}  // namespace engine
