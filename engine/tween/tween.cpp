/*
 * Starts tweens by taking a slot from the current engine's system and filling in the end value and
 * the settings its kind uses. Start values are not read here, since the system takes them once the
 * delay is over. Colour, float and vector fields are reduced to a value tween with a getter and a
 * setter over four components. A slot pointer is used only until the starter returns, because
 * starting another tween may grow the pool and move the slots.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine::tween {
namespace {

// Tweens run in the current engine; a null target starts nothing.
TweenSystem* SystemFor(const Object* target) {
    if (!target)
        return nullptr;
    return TweenSystem::CurrentOrNull();
}

// Returns null when nothing was started; the handle then keeps generation 0, which never resolves.
// A negative or NaN duration becomes 0, and such a tween lands on its end in the first step after
// its delay.
TweenSystem::Slot* Start(TweenKind kind, const Object* target, float duration,
                         TweenHandle& handle) {
    TweenSystem* sys = SystemFor(target);
    if (!sys)
        return nullptr;
    TweenSystem::Slot& s = sys->Acquire(kind, target, handle);
    s.duration = std::max(0.0f, duration);
    return &s;
}

TweenHandle StartVector(TweenKind kind, Transform* target, const Vector3& end, float duration) {
    TweenHandle h;
    // The fourth component is padding, so vectors share the storage and the blending of colours
    // and other four-component values.
    if (TweenSystem::Slot* s = Start(kind, target, duration, h))
        s->b = Vector4(end, 0.0f);
    return h;
}

TweenHandle StartJump(TweenKind kind, Transform* target, const Vector3& end, float power, int jumps,
                      float duration) {
    TweenHandle h;
    if (TweenSystem::Slot* s = Start(kind, target, duration, h)) {
        s->b = Vector4(end, 0.0f);
        s->power = power;
        // The count divides the path into arcs, so zero or less is taken as a single arc.
        s->jumps = std::max(1, jumps);
    }
    return h;
}

TweenHandle StartPunch(TweenKind kind, Transform* target, const Vector3& punch, float duration,
                       int vibrato, float elasticity) {
    TweenHandle h;
    if (TweenSystem::Slot* s = Start(kind, target, duration, h)) {
        s->b = Vector4(punch, 0.0f);
        // At least one swing per second. The system raises the total for short tweens as well, so
        // that a punch always has a peak.
        s->vibrato = std::max(1, vibrato);
        s->elasticity = math::Clamp01(elasticity);
    }
    return h;
}

}  // namespace

TweenHandle Scale(Transform* target, const Vector3& end, float duration) {
    return StartVector(TweenKind::Scale, target, end, duration);
}

TweenHandle Scale(Transform* target, float end, float duration) {
    return StartVector(TweenKind::Scale, target, Vector3(end), duration);
}

TweenHandle Move(Transform* target, const Vector3& worldEnd, float duration) {
    return StartVector(TweenKind::Move, target, worldEnd, duration);
}

TweenHandle LocalMove(Transform* target, const Vector3& localEnd, float duration) {
    return StartVector(TweenKind::LocalMove, target, localEnd, duration);
}

TweenHandle LocalRotate(Transform* target, const Vector3& endEulerDegrees, float duration) {
    // As a quaternion an end of 360 degrees equals no rotation, so full turns cannot be asked for
    // this way.
    return LocalRotate(target, math::Euler(endEulerDegrees), duration);
}

TweenHandle LocalRotate(Transform* target, const Quaternion& end, float duration) {
    TweenHandle h;
    if (TweenSystem::Slot* s = Start(TweenKind::LocalRotate, target, duration, h))
        s->qb = end;
    return h;
}

TweenHandle LookAt(Transform* target, const Vector3& worldPoint, float duration,
                   const Vector3& up) {
    TweenHandle h;
    if (TweenSystem::Slot* s = Start(TweenKind::LookAt, target, duration, h)) {
        s->b = Vector4(worldPoint, 0.0f);
        s->up = up;
    }
    return h;
}

TweenHandle LookAt(Transform* target, Transform* lookAt, float duration, const Vector3& up) {
    // Starts as a look at the point where lookAt is now; that point stays the goal if the
    // transform is destroyed before the first step.
    TweenHandle h = LookAt(target, lookAt ? lookAt->position() : Vector3(0.0f), duration, up);
    // Only the handle comes back from the call above, so the slot is looked up again. If nothing
    // was started, generation 0 finds none.
    if (TweenSystem* sys = TweenSystem::CurrentOrNull())
        if (TweenSystem::Slot* s = sys->Find(h.index(), h.generation()); s && lookAt)
            s->lookTarget = lookAt->id();
    return h;
}

TweenHandle Jump(Transform* target, const Vector3& worldEnd, float power, int jumps,
                 float duration) {
    return StartJump(TweenKind::Jump, target, worldEnd, power, jumps, duration);
}

TweenHandle LocalJump(Transform* target, const Vector3& localEnd, float power, int jumps,
                      float duration) {
    return StartJump(TweenKind::LocalJump, target, localEnd, power, jumps, duration);
}

TweenHandle PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato,
                       float elasticity) {
    return StartPunch(TweenKind::PunchScale, target, punch, duration, vibrato, elasticity);
}

TweenHandle PunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato,
                          float elasticity) {
    return StartPunch(TweenKind::PunchPosition, target, punch, duration, vibrato, elasticity);
}

TweenHandle PunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato,
                          float elasticity) {
    return StartPunch(TweenKind::PunchRotation, target, punch, duration, vibrato, elasticity);
}

TweenHandle ShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato,
                          float randomness, bool fadeOut) {
    TweenHandle h;
    if (TweenSystem::Slot* s = Start(TweenKind::ShakePosition, target, duration, h)) {
        s->b = Vector4(strength, 0.0f);
        s->vibrato = std::max(1, vibrato);
        // 180 degrees already allows a turn to either side up to the full half circle, so more
        // would add nothing.
        s->randomness = math::Clamp(randomness, 0.0f, 180.0f);
        s->fadeOut = fadeOut;
        // Seeded from the engine's generator, so a seeded run shakes the same way.
        TweenSystem& sys = *TweenSystem::CurrentOrNull();
        // The lowest bit is forced on because a xorshift generator that starts at 0 yields 0
        // forever.
        s->rng = sys.engine().random().Next() | 1u;
    }
    return h;
}

TweenHandle ShakePosition(Transform* target, float duration, float strength, int vibrato,
                          float randomness, bool fadeOut) {
    return ShakePosition(target, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

TweenHandle Value(const Object* owner, TweenGetter get, TweenSetter set, const Vector4& end,
                  float duration) {
    TweenHandle h;
    // The owner serves as the target, so its destruction ends the tween before either function is
    // called again.
    if (TweenSystem::Slot* s = Start(TweenKind::Value, owner, duration, h)) {
        s->b = end;
        s->get = std::move(get);
        s->set = std::move(set);
    }
    return h;
}

TweenHandle ColorTo(const Object* owner, Color* field, const Color& end, float duration) {
    if (!field)
        return {};
    // The raw field pointer is captured and only the owner's life is checked, so the field must
    // live at least as long as the owner.
    return Value(
        owner, [field] { return Vector4(*field); },
        [field](const Vector4& v) { *field = Color(v); }, end, duration);
}

TweenHandle FloatTo(const Object* owner, float* field, float end, float duration) {
    if (!field)
        return {};
    // The number travels in x; the other components are 0 at both ends and stay 0 throughout.
    return Value(
        owner, [field] { return Vector4(*field, 0, 0, 0); },
        [field](const Vector4& v) { *field = v.x; }, Vector4(end, 0, 0, 0), duration);
}

TweenHandle VectorTo(const Object* owner, Vector3* field, const Vector3& end, float duration) {
    if (!field)
        return {};
    return Value(
        owner, [field] { return Vector4(*field, 0.0f); },
        [field](const Vector4& v) { *field = Vector3(v); }, Vector4(end, 0.0f), duration);
}

int Kill(const Object* target) {
    TweenSystem* sys = TweenSystem::CurrentOrNull();
    // Without a current engine there are no tweens to end, so the count is 0.
    return sys ? sys->Kill(target) : 0;
}

int Complete(const Object* target, bool withCallbacks) {
    TweenSystem* sys = TweenSystem::CurrentOrNull();
    return sys ? sys->Complete(target, withCallbacks) : 0;
}

int CountOf(const Object* target) {
    TweenSystem* sys = TweenSystem::CurrentOrNull();
    return sys ? sys->CountOf(target) : 0;
}

}  // namespace engine::tween
