#pragma once
// Starting tweens. Every function starts the tween at once (its values are taken when its delay
// is over) and answers a weak handle for delay, easing, time base and completion callback:
//
//   tween::Scale(weapon, Vector3(1.0f), 1.0f);
//   tween::Jump(bullet, aim, 1.0f, 1, 0.5f).OnComplete([this] { Hit(); });
//   tween::ShakePosition(camera, 0.3f, 0.15f, 10, 90.0f, true);
//
// Transform tweens have the transform as their target; value tweens have the given owner. A tween
// whose target is destroyed stops silently, without its callback. The default easing is OutQuad;
// punches and shakes default to Linear, their own curve giving the motion. Without a current
// engine (or with a null target) nothing starts and the handle is inactive.
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_system.h"

namespace engine::tween {

TweenHandle Scale(Transform* target, const Vector3& end, float duration);
TweenHandle Scale(Transform* target, float end, float duration);
TweenHandle Move(Transform* target, const Vector3& worldEnd, float duration);
TweenHandle LocalMove(Transform* target, const Vector3& localEnd, float duration);
// Local rotation to Euler angles in degrees (or a rotation), the short way round.
TweenHandle LocalRotate(Transform* target, const Vector3& endEulerDegrees, float duration);
TweenHandle LocalRotate(Transform* target, const Quaternion& end, float duration);
// Turns from the starting rotation towards looking at a world point, re-aimed every step as the
// target moves (no axis constraint).
TweenHandle LookAt(Transform* target, const Vector3& worldPoint, float duration,
                   const Vector3& up = math::kUp);
// The same, following a moving transform (a point it held when it was destroyed stays).
TweenHandle LookAt(Transform* target, Transform* lookAt, float duration,
                   const Vector3& up = math::kUp);
// Moves to `end` along `jumps` arcs, each rising `power` above the straight line (world Y for
// Jump, the parent's Y for LocalJump).
TweenHandle Jump(Transform* target, const Vector3& worldEnd, float power, int jumps,
                 float duration);
TweenHandle LocalJump(Transform* target, const Vector3& localEnd, float power, int jumps,
                      float duration);
// Swings around the resting value and settles back: `punch` is the first swing, `vibrato` the
// swings per second, `elasticity` (0..1) how far each back swing goes. Punches add an offset, so
// they combine with other tweens of the same transform.
TweenHandle PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
// Punch in Euler degrees.
TweenHandle PunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
// Shakes the local position: `vibrato` random moves per second of up to `strength` (per axis),
// each turning at most `randomness` degrees away from straight back; with fade-out the moves
// shrink to nothing. Ends where it began.
TweenHandle ShakePosition(Transform* target, float duration, const Vector3& strength,
                          int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakePosition(Transform* target, float duration, float strength = 1.0f,
                          int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);

// A value reached through a getter and a setter, kept alive by `owner` (the tween stops when the
// owner is destroyed; the functions may use whatever the owner keeps alive). This is how a
// material's colour is tweened:
//   tween::ColorTo(renderer, [r] { return r->material()->GetColor("_Color"); },
//                  [r](const Color& c) { r->material()->SetColor("_Color", c); }, black, 1.0f);
TweenHandle Value(const Object* owner, TweenGetter get, TweenSetter set, const Vector4& end,
                  float duration);

template <class Get, class Set>
TweenHandle ColorTo(const Object* owner, Get&& get, Set&& set, const Color& end, float duration) {
    return Value(
        owner, [g = std::forward<Get>(get)]() { return Vector4(g()); },
        [s = std::forward<Set>(set)](const Vector4& v) { s(Color(v)); }, end, duration);
}
// A colour field owned by `owner`.
TweenHandle ColorTo(const Object* owner, Color* field, const Color& end, float duration);

template <class Get, class Set>
TweenHandle FloatTo(const Object* owner, Get&& get, Set&& set, float end, float duration) {
    return Value(
        owner, [g = std::forward<Get>(get)]() { return Vector4(static_cast<float>(g()), 0, 0, 0); },
        [s = std::forward<Set>(set)](const Vector4& v) { s(v.x); }, Vector4(end, 0, 0, 0),
        duration);
}
TweenHandle FloatTo(const Object* owner, float* field, float end, float duration);

template <class Get, class Set>
TweenHandle VectorTo(const Object* owner, Get&& get, Set&& set, const Vector3& end,
                     float duration) {
    return Value(
        owner, [g = std::forward<Get>(get)]() { return Vector4(Vector3(g()), 0.0f); },
        [s = std::forward<Set>(set)](const Vector4& v) { s(Vector3(v)); }, Vector4(end, 0.0f),
        duration);
}
TweenHandle VectorTo(const Object* owner, Vector3* field, const Vector3& end, float duration);

// Every tween of `target` (a transform, or a value tween's owner; a game object also stands for
// its transform), in the current engine.
int Kill(const Object* target);
int Complete(const Object* target, bool withCallbacks = true);
int CountOf(const Object* target);

}  // namespace engine::tween
