#pragma once
// Weak handle to a running tween: generation-checked, so it reads as inactive once the tween has
// finished, been killed or its slot reused. Setters return the handle for chaining and do nothing
// on an inactive handle; set them when the tween is started.
#include <cstdint>

#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    // Past its delay and running.
    bool IsPlaying() const;
    // Seconds run after the delay.
    float Elapsed() const;

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    // True: real time, untouched by the time scale (a paused game still animates it).
    TweenHandle& SetRealTime(bool realTime = true);
    TweenHandle& OnComplete(TweenCallback callback);
    // Plays from the given end to the value the target has when the tween begins (with
    // `relative`, from that value plus the end). Punches play backwards. Not for look-at and
    // shake tweens.
    TweenHandle& From(bool relative = false);

    void Kill();
    // Jumps to the end value; runs the completion callback when asked.
    void Complete(bool withCallbacks = true);

    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return gen_; }

private:
    friend class TweenSystem;
    TweenSystem::Slot* Resolve() const;

    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
};

}  // namespace engine
