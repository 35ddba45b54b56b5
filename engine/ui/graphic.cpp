/*
 * Runs alpha cross-fades: CrossFadeAlpha records the endpoints and clock, and OnUpdate advances
 * the fade until it ends or SetAlpha cancels it.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"

#include "engine/core/time.h"

namespace engine::ui {

PL_REGISTER_COMPONENT(Graphic);

void Graphic::OnAttach() {
    gameObject()->WatchActivity();
}

void Graphic::SetAlpha(float a) {
    fading_ = false;
    color.a = a;
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    if (duration <= 0.0f) {
        SetAlpha(target);
        return;
    }
    // Starting at the current alpha lets a new fade replace a running one without a jump.
    fadeFrom_ = color.a;
    fadeTo_ = target;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::OnUpdate() {
    if (!fading_)
        return;
    fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The lerp below does not clamp, so a long frame must land on the target here.
    if (fadeElapsed_ >= fadeDuration_) {
        color.a = fadeTo_;
        fading_ = false;
        return;
    }
    color.a = math::LerpUnclamped(fadeFrom_, fadeTo_, fadeElapsed_ / fadeDuration_);
}

}  // namespace engine::ui
