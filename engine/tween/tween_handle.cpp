/*
 * Finds the slot anew on each call, from the stored index and generation in the current engine's
 * system. No slot pointer is kept, because slots move when the pool grows and are reused once a
 * tween ends.
 */
#include "engine/tween/tween_handle.h"

#include <utility>

#include "engine/core/log.h"

namespace engine {

TweenSystem::Slot* TweenHandle::Resolve() const {
    // Generation 0 is never given to a tween, so an empty handle is answered without asking for
    // the engine.
    if (gen_ == 0)
        return nullptr;
    TweenSystem* sys = TweenSystem::CurrentOrNull();
    return sys ? sys->Find(index_, gen_) : nullptr;
}

bool TweenHandle::IsActive() const {
    return Resolve() != nullptr;
}

bool TweenHandle::IsPlaying() const {
    const TweenSystem::Slot* s = Resolve();
    return s && s->started;
}

float TweenHandle::Elapsed() const {
    const TweenSystem::Slot* s = Resolve();
    return s ? s->elapsed : 0.0f;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Once the tween has started its delay is no longer read. A negative or NaN delay becomes 0.
    if (TweenSystem::Slot* s = Resolve(); s && !s->started)
        s->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenSystem::Slot* s = Resolve())
        s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (TweenSystem::Slot* s = Resolve())
        s->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(TweenCallback callback) {
    if (TweenSystem::Slot* s = Resolve())
        s->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::From(bool relative) {
    TweenSystem::Slot* s = Resolve();
    // The ends are swapped when the tween begins, so asking later would come too late.
    if (!s || s->started)
        return *this;
    if (s->kind == TweenKind::LookAt || s->kind == TweenKind::ShakePosition) {
        Log::Warning("Tween: From() is not available for look-at and shake tweens; ignored");
        return *this;
    }
    s->from = true;
    s->fromRelative = relative;
    return *this;
}

void TweenHandle::Kill() {
    if (TweenSystem* sys = TweenSystem::CurrentOrNull())
        sys->KillSlot(index_, gen_);
}

void TweenHandle::Complete(bool withCallbacks) {
    if (TweenSystem* sys = TweenSystem::CurrentOrNull())
        sys->CompleteSlot(index_, gen_, withCallbacks);
}

}  // namespace engine
