/*
 * Steps the registered animators each frame and hands out controllers by path. Each animator keeps
 * its slot number in systemIndex_, and leaving only nulls that slot, so the list may change while
 * TweenStep walks it. The step closes the gaps once the walk is over.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    animators_.reserve(256);
    engine_.AddSystem(this);
}

AnimationSystem::~AnimationSystem() {
    for (Animator* a : animators_)
        if (a)
            a->systemIndex_ = -1;
    engine_.RemoveSystem(this);
}

void AnimationSystem::TweenStep(float dt, float unscaledDt) {
    // Animators enabled by an event during this step start with the next one.
    const std::size_t n = animators_.size();
    // By index, since an event handler may register an animator and make the vector reallocate.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled())
            a->Step(a->unscaledTime ? unscaledDt : dt, posesWanted_);
    }
    if (!dirty_)
        return;
    // Closes the gaps in order and renumbers: [A, null, C] becomes [A, C], and C's systemIndex_
    // goes from 2 to 1. A stale index would make Unregister clear another animator's slot.
    std::size_t w = 0;
    for (std::size_t r = 0; r < animators_.size(); ++r) {
        if (!animators_[r])
            continue;
        animators_[w] = animators_[r];
        animators_[w]->systemIndex_ = static_cast<int>(w);
        ++w;
    }
    animators_.resize(w);
    dirty_ = false;
}

void AnimationSystem::Register(Animator* a) {
    if (a->systemIndex_ >= 0)
        return;
    a->systemIndex_ = static_cast<int>(animators_.size());
    animators_.push_back(a);
}

void AnimationSystem::Unregister(Animator* a) {
    if (a->systemIndex_ < 0)
        return;
    animators_[static_cast<std::size_t>(a->systemIndex_)] = nullptr;
    a->systemIndex_ = -1;
    dirty_ = true;
}

std::size_t AnimationSystem::animatorCount() const {
    return static_cast<std::size_t>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(const std::string& path) {
    if (auto it = controllers_.find(path); it != controllers_.end())
        return it->second;
    const std::string full =
        !path.empty() && path.front() == '/' ? path : engine_.contentDir() + "/" + path;
    std::string error;
    std::shared_ptr<const AnimatorController> c = AnimatorController::LoadFile(full, error);
    if (!c)
        Log::Error("Animator controller refused: " + error);
    // A failed load is stored as null too, so a bad path is neither read nor logged again.
    controllers_.emplace(path, c);
    return c;
}

}  // namespace engine
