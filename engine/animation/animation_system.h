#pragma once
// Per-engine animation state: the animators to step each frame (in the engine's tween phase,
// after the frame's updates and before OnLateUpdate) and the controllers loaded from content,
// shared by path so pooled copies of a character parse their controller once.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Animator;
class AnimatorController;

class AnimationSystem final : public EngineExtension, public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Of(Engine& engine) { return engine.Extension<AnimationSystem>(); }

    void TweenStep(float dt, float unscaledDt) override;

    // A controller file by path (relative paths are inside the engine's content folder); the
    // first load of a path parses it, later ones share it. Null (error logged once) when bad.
    std::shared_ptr<const AnimatorController> Controller(const std::string& path);

    // Whether bone poses are written each step (default). A run that draws nothing turns this
    // off: clip time, transitions and events go on, and only poses that move a collider are
    // written. Turning it on again poses every bone at the next step.
    void SetPosesWanted(bool wanted) { posesWanted_ = wanted; }
    bool posesWanted() const { return posesWanted_; }

    void Register(Animator* a);
    void Unregister(Animator* a);
    std::size_t animatorCount() const;

private:
    Engine& engine_;
    std::vector<Animator*> animators_;
    bool dirty_ = false;
    bool posesWanted_ = true;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
};

}  // namespace engine
