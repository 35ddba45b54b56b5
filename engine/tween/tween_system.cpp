/*
 * Runs tweens from a pool of reusable slots. Acquire takes a free slot and lists it as active;
 * TweenStep counts down its delay, lets Begin capture the start value, and then has Apply write
 * the eased value to the target until the duration is over and Release frees the slot. Slots are
 * named by index and generation, so stale handles and list entries simply fail to match. Getters,
 * setters and callbacks are user code that may start or end tweens, so a slot must be looked up
 * again after running one.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/dmath.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_handle.h"

namespace engine {
namespace {

// Slack in seconds for the delay and duration comparisons.
constexpr float kTimeEpsilon = 1e-5f;

// Generations are unique in the process, so a handle never matches a slot of another engine.
std::uint32_t gNextGen = 0;
// Zero marks a free slot, so it is skipped when the counter wraps.
std::uint32_t NextGeneration() {
    if (++gNextGen == 0)
        ++gNextGen;
    return gNextGen;
}

// A game object stands for its transform too: its transform's tweens are its tweens.
struct TargetMatch {
    ObjectId id;
    ObjectId transform;
    explicit TargetMatch(const Object* target) : id(target->id()) {
        // For other kinds of object `transform` stays invalid and only the object's own id can
        // match.
        if (const auto* go = dynamic_cast<const GameObject*>(target))
            transform = go->transform()->id();
    }
    bool operator()(ObjectId t) const { return t == id || (transform.valid() && t == transform); }
};

// The cast is unchecked, so the id must be that of a transform; null when the object is gone.
Transform* AsTransform(ObjectId id) {
    return static_cast<Transform*>(Object::Resolve(id));
}

// The state must not be zero, since xorshift would then return zero for ever.
std::uint32_t XorShift(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
float Unit(std::uint32_t& s) {  // [0, 1)
    // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
    return static_cast<float>(XorShift(s) >> 8) * (1.0f / 16777216.0f);
}
// A uniform height z and a uniform angle around the axis spread the directions evenly over the
// sphere. The max keeps rounding from putting a negative number under the root.
Vector3 RandomDirection(std::uint32_t& s) {
    const float z = Unit(s) * 2.0f - 1.0f;
    const float a = Unit(s) * 2.0f * math::kPi;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * engine::dmath::cos(a), r * engine::dmath::sin(a), z);
}
// A direction at most `degrees` away from `d` (a unit vector).
Vector3 Deviate(const Vector3& d, float degrees, std::uint32_t& s) {
    // The axis is at right angles to `d`, so turning about it tilts `d` by the full angle. If the
    // random direction is almost parallel to `d`, the cross product vanishes and a fixed axis is
    // used, chosen so that it is not parallel to `d` either.
    Vector3 axis = math::Cross(d, RandomDirection(s));
    if (glm::length(axis) < 1e-4f)
        axis = math::Cross(d, std::abs(d.y) < 0.9f ? math::kUp : math::kRight);
    const float angle = (Unit(s) * 2.0f - 1.0f) * degrees;
    return math::AngleAxis(angle, math::Normalized(axis)) * d;
}

// Number of swings over the whole tween, rounded down: 10 per second for 0.5 s gives 5. The
// minimum of 2 also keeps n - 1 in PunchWaypoint from being zero.
int Segments(const TweenSystem::Slot& s) {
    const int n = static_cast<int>(static_cast<float>(s.vibrato) * s.duration);
    return std::max(2, n);
}

// Punch waypoints: rest, the full punch, then swings back and forth shrinking to rest.
Vector3 PunchWaypoint(const TweenSystem::Slot& s, int k, int n) {
    if (k <= 0 || k >= n)
        return Vector3(0.0f);
    const Vector3 punch(s.b);
    // With n = 5 the waypoints 1 to 4 have decay 1, 0.75, 0.5 and 0.25; the even ones point the
    // other way, scaled by elasticity.
    const float decay = 1.0f - static_cast<float>(k - 1) / static_cast<float>(n - 1);
    const float side = (k % 2 == 1) ? 1.0f : -math::Clamp01(s.elasticity);
    return punch * (decay * side);
}

Vector3 PunchOffset(const TweenSystem::Slot& s, float t) {
    if (s.from)
        t = 1.0f - t;
    const int n = Segments(s);
    const float x = math::Clamp01(t) * static_cast<float>(n);
    // At t = 1, x equals n; the cap keeps it in the last swing with f = 1, which is the rest
    // position.
    const int k = std::min(static_cast<int>(x), n - 1);
    const float f = x - static_cast<float>(k);
    const float w =
        0.5f * (1.0f - engine::dmath::cos(math::kPi * f));  // smooth in and out of each swing
    return glm::mix(PunchWaypoint(s, k, n), PunchWaypoint(s, k + 1, n), w);
}

// Adds only the change since the previous step instead of writing an absolute value, so other
// tweens of the same transform keep their effect.
void ApplyOffset(TweenKind kind, Transform* tr, const Vector3& delta, const Vector3& previous,
                 const Vector3& next) {
    switch (kind) {
        case TweenKind::PunchScale:
            tr->SetLocalScale(tr->localScale() + delta);
            break;
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition:
            tr->SetLocalPosition(tr->localPosition() + delta);
            break;
        case TweenKind::PunchRotation:
            // Rotations cannot be added per axis, so the previous offset is undone and the next
            // one applied. Normalizing stops rounding errors from building up over many steps.
            tr->SetLocalRotation(glm::normalize(
                tr->localRotation() * glm::inverse(math::Euler(previous)) * math::Euler(next)));
            break;
        default:
            break;
    }
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    slots_.resize(kInitialCapacity);
    free_.reserve(kInitialCapacity);
    // Filled from the highest index down, so that slot 0 is handed out first.
    for (std::size_t i = kInitialCapacity; i-- > 0;)
        free_.push_back(static_cast<std::uint32_t>(i));
    // Larger than the pool because entries of finished tweens stay in the list until Compact
    // removes them.
    active_.reserve(kInitialCapacity * 2);
    engine_.AddSystem(this);
}

TweenSystem::~TweenSystem() {
    engine_.RemoveSystem(this);
}

TweenSystem* TweenSystem::CurrentOrNull() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->Extension<TweenSystem>() : nullptr;
}

void TweenSystem::Grow() {
    const std::size_t old = slots_.size();
    const std::size_t grown = old * 2;
    // May move the slots in memory, so a Slot reference or pointer does not survive a call that
    // can start a tween. Indices and handles do.
    slots_.resize(grown);
    free_.reserve(grown);
    for (std::size_t i = grown; i-- > old;)
        free_.push_back(static_cast<std::uint32_t>(i));
    active_.reserve(grown * 2);
    Log::Warning("Tween pool grown to " + std::to_string(grown) + " tweens");
}

TweenSystem::Slot& TweenSystem::Acquire(TweenKind kind, const Object* target, TweenHandle& handle) {
    if (free_.empty())
        Grow();
    // Dropping stale entries may spare the list a reallocation. During a step the entries must
    // keep their positions, because TweenStep walks them by index.
    if (!stepping_ && active_.size() == active_.capacity())
        Compact();
    const std::uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = slots_[index];
    // Clears what the previous tween left behind; the fresh generation then keeps old handles to
    // this slot from matching.
    s = Slot{};
    s.gen = NextGeneration();
    s.kind = kind;
    s.target = target ? target->id() : ObjectId{};
    // The range test relies on the order of the TweenKind enumerators, as does the one in
    // ApplyEnd.
    if (kind >= TweenKind::PunchScale && kind <= TweenKind::ShakePosition)
        s.ease = Ease::Linear;
    active_.push_back({index, s.gen});
    ++activeCount_;
    handle.index_ = index;
    handle.gen_ = s.gen;
    return s;
}

TweenSystem::Slot* TweenSystem::Find(std::uint32_t index, std::uint32_t gen) {
    // Generation 0 is refused first; otherwise a default handle would match slot 0 while that is
    // free.
    if (gen == 0 || index >= slots_.size() || slots_[index].gen != gen)
        return nullptr;
    return &slots_[index];
}

const TweenSystem::Slot* TweenSystem::Find(std::uint32_t index, std::uint32_t gen) const {
    if (gen == 0 || index >= slots_.size() || slots_[index].gen != gen)
        return nullptr;
    return &slots_[index];
}

// The slot must be live, or its index would enter the free list twice. The entry in active_ stays
// behind and no longer matches, so this can be called while the list is being walked.
void TweenSystem::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.gen = 0;
    s.onComplete.Reset();
    s.get.Reset();
    s.set.Reset();
    free_.push_back(index);
    --activeCount_;
}

void TweenSystem::Compact() {
    std::erase_if(active_, [this](const Entry& e) { return slots_[e.index].gen != e.gen; });
}

// Captures the start value once the delay is over, so the tween starts from wherever the target is
// by then. Callers check first that the target exists, because the transform is used without a
// null check.
void TweenSystem::Begin(Slot& s) {
    s.started = true;
    Transform* tr = s.kind == TweenKind::Value ? nullptr : AsTransform(s.target);
    switch (s.kind) {
        case TweenKind::Scale:
            s.a = Vector4(tr->localScale(), 0.0f);
            break;
        case TweenKind::Move:
        case TweenKind::Jump:
            s.a = Vector4(tr->position(), 0.0f);
            break;
        case TweenKind::LocalMove:
        case TweenKind::LocalJump:
            s.a = Vector4(tr->localPosition(), 0.0f);
            break;
        case TweenKind::LocalRotate:
            s.qa = tr->localRotation();
            // Swaps the ends for From: the current rotation becomes the goal, and the pose is set
            // at once so that the start shows immediately.
            if (s.from) {
                const Quaternion to = s.qa;
                s.qa = s.fromRelative ? s.qa * s.qb : s.qb;
                s.qb = to;
                tr->SetLocalRotation(s.qa);
            }
            return;
        case TweenKind::LookAt:
            s.qa = tr->rotation();
            return;
        case TweenKind::ShakePosition:
            // No segment drawn yet; the first Apply moves on to segment 0.
            s.segment = -1;
            return;
        case TweenKind::PunchScale:
        case TweenKind::PunchPosition:
        case TweenKind::PunchRotation:
            return;
        case TweenKind::Value: {
            // Without a getter the start is taken to be the end value.
            if (!s.get) {
                s.a = s.b;
                break;
            }
            // The getter is moved out and the slot found again afterwards, because the getter may
            // end this tween or start others that grow the pool. If the tween has ended, the
            // getter is dropped with it.
            const auto index = static_cast<std::uint32_t>(&s - slots_.data());
            const std::uint32_t gen = s.gen;
            TweenGetter get = std::move(s.get);
            const Vector4 start = get();
            Slot* again = Find(index, gen);
            if (!again)
                return;
            again->get = std::move(get);
            again->a = start;
            if (again->from) {
                again->a = again->fromRelative ? start + again->b : again->b;
                again->b = start;
                Apply(*again, 0.0f);
            }
            return;
        }
    }
    // From swaps the ends. With the target at 5 and an end of 2, the tween runs from 2 to 5, or
    // from 7 to 5 when relative.
    if (s.from) {
        const Vector4 to = s.a;
        s.a = s.fromRelative ? s.a + s.b : s.b;
        s.b = to;
        Apply(s, 0.0f);
    }
}

// Returns false only when the target is gone. A setter may end the tween or move the pool, so
// callers must not use `s` afterwards without finding it again.
bool TweenSystem::Apply(Slot& s, float t) {
    Object* targetObject = Object::Resolve(s.target);
    if (!targetObject)
        return false;
    if (s.kind == TweenKind::Value) {
        const float p = EvaluateEase(s.ease, t);
        if (!s.set)
            return true;
        // Held outside the slot while it runs: a setter that ends its own tween (or reuses the
        // slot) must not destroy the function it is running in.
        const auto index = static_cast<std::uint32_t>(&s - slots_.data());
        const std::uint32_t gen = s.gen;
        TweenSetter set = std::move(s.set);
        set(s.a + (s.b - s.a) * p);
        // The setter goes back only if the slot still holds the same tween.
        if (Slot* again = Find(index, gen))
            again->set = std::move(set);
        return true;
    }
    auto* tr = static_cast<Transform*>(targetObject);
    const float p = t >= 1.0f ? 1.0f : EvaluateEase(s.ease, t);
    switch (s.kind) {
        case TweenKind::Scale:
            // glm::mix does not clamp, so Back and Elastic curves can overshoot the end value
            // here.
            tr->SetLocalScale(Vector3(glm::mix(s.a, s.b, p)));
            break;
        case TweenKind::Move:
            tr->SetPosition(Vector3(glm::mix(s.a, s.b, p)));
            break;
        case TweenKind::LocalMove:
            tr->SetLocalPosition(Vector3(glm::mix(s.a, s.b, p)));
            break;
        case TweenKind::LocalRotate:
            tr->SetLocalRotation(glm::normalize(engine::math::SlerpUnclamped(s.qa, s.qb, p)));
            break;
        case TweenKind::LookAt: {
            Vector3 point(s.b);
            // The goal is worked out again each step while qa stays at the starting rotation, so a
            // moving point bends the turn without restarting it.
            if (Transform* other = AsTransform(s.lookTarget)) {
                point = other->position();
                s.b = Vector4(point, 0.0f);  // kept should the target go
            }
            const Vector3 dir = point - tr->position();
            // Too close to give a direction, so the rotation is left alone for this step.
            if (glm::length(dir) < 1e-5f)
                break;
            const Quaternion goal = math::LookRotation(dir, s.up);
            tr->SetRotation(glm::normalize(engine::math::SlerpUnclamped(s.qa, goal, p)));
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 pos(glm::mix(s.a, s.b, p));
            const int n = std::max(1, s.jumps);
            // Clamped so that an overshooting ease stays within the first and last arc. With 2
            // jumps, p = 0.25 gives along = 0.5, k = 0 and f = 0.5, the top of the first arc.
            const float along = math::Clamp01(p) * static_cast<float>(n);
            const int k = std::min(static_cast<int>(along), n - 1);
            const float f = along - static_cast<float>(k);
            // 4f(1 - f) is 0 at both ends of an arc and 1 in the middle, so `power` is the height
            // of the peak.
            pos.y += s.power * 4.0f * f * (1.0f - f);
            if (s.kind == TweenKind::Jump)
                tr->SetPosition(pos);
            else
                tr->SetLocalPosition(pos);
            break;
        }
        case TweenKind::PunchScale:
        case TweenKind::PunchPosition:
        case TweenKind::PunchRotation: {
            // Exactly zero at the end, so the last step takes out whatever offset is still
            // applied.
            const Vector3 offset = t >= 1.0f ? Vector3(0.0f) : PunchOffset(s, p);
            ApplyOffset(s.kind, tr, offset - s.lastOffset, s.lastOffset, offset);
            s.lastOffset = offset;
            break;
        }
        case TweenKind::ShakePosition: {
            Vector3 offset(0.0f);
            if (t < 1.0f) {
                const int n = Segments(s);
                const float x = math::Clamp01(p) * static_cast<float>(n);
                const int k = std::min(static_cast<int>(x), n - 1);
                const Vector3 strength(s.b);
                // A long frame can pass several segments. Each one is still drawn in turn, because
                // its direction depends on the one before.
                while (s.segment < k) {
                    ++s.segment;
                    const int next = s.segment + 1;
                    s.segFrom = s.segTo;
                    // The last segment leads back to rest, so the shake ends without a jump.
                    if (next >= n) {
                        s.segTo = Vector3(0.0f);
                        continue;
                    }
                    // Starts from the reverse of the last direction, which makes the shake go back
                    // and forth; randomness 0 keeps it on one line.
                    s.dir = s.segment == 0 ? RandomDirection(s.rng)
                                           : Deviate(-s.dir, s.randomness, s.rng);
                    // With n = 5 the targets shrink to 0.8, 0.6, 0.4 and 0.2 of the strength.
                    const float fade =
                        s.fadeOut ? 1.0f - static_cast<float>(next) / static_cast<float>(n) : 1.0f;
                    s.segTo = s.dir * strength * fade;
                }
                offset = glm::mix(s.segFrom, s.segTo, x - static_cast<float>(k));
            }
            ApplyOffset(s.kind, tr, offset - s.lastOffset, s.lastOffset, offset);
            s.lastOffset = offset;
            break;
        }
        case TweenKind::Value:
            break;
    }
    return true;
}

// The tween must be live, as the first lookup is not checked; CompleteSlot makes sure of that.
void TweenSystem::ApplyEnd(std::uint32_t index, std::uint32_t gen) {
    Slot* s = Find(index, gen);
    if (!s->started) {
        // A tween completed in its delay still lands on its end value.
        if (!Object::Resolve(s->target))
            return;
        // Punches and shakes end where they began, so one still in its delay has nothing to apply.
        if (s->kind >= TweenKind::PunchScale && s->kind <= TweenKind::ShakePosition)
            return;
        Begin(*s);
        s = Find(index, gen);  // a From setter may have ended it, or grown the pool
        if (!s)
            return;
    }
    Apply(*s, 1.0f);
}

void TweenSystem::TweenStep(float dt, float unscaledDt) {
    // A count rather than a flag, so that a step started inside another does not compact the list
    // the outer one is walking.
    ++stepping_;
    // Tweens started by callbacks during this step begin with the next one.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, because a callback may append to the list and move its storage.
        const Entry e = active_[i];
        Slot* s = Find(e.index, e.gen);
        if (!s)
            continue;
        if (!Object::Resolve(s->target)) {
            Release(e.index);
            continue;
        }
        float d = s->realTime ? unscaledDt : dt;
        if (!s->started) {
            s->delayElapsed += d;
            if (s->delayElapsed < s->delay - kTimeEpsilon)
                continue;
            // Time beyond the delay counts towards the tween: a delay of 0.5 s reached at 0.53 s
            // starts it with 0.03 s already run.
            d = std::max(0.0f, s->delayElapsed - s->delay);
            Begin(*s);
            // A From setter may have touched other tweens; look again.
            s = Find(e.index, e.gen);
            if (!s)
                continue;
        }
        // A duration of zero counts as done straight away, so the division below is never by zero.
        s->elapsed += d;
        // Frame times summed in floats fall a hair short of a whole duration; that counts as done.
        const float t = s->elapsed >= s->duration - kTimeEpsilon ? 1.0f : s->elapsed / s->duration;
        const bool alive = Apply(*s, t);
        s = Find(e.index, e.gen);  // a setter may have ended it
        if (!s)
            continue;
        if (!alive) {
            Release(e.index);
            continue;
        }
        if (t >= 1.0f) {
            // The slot is released before the callback runs, so the callback finds its own tween
            // inactive and may start a new one in the same slot.
            TweenCallback done = std::move(s->onComplete);
            Release(e.index);
            if (done)
                done();
        }
    }
    --stepping_;
    if (!stepping_)
        Compact();
}

void TweenSystem::KillSlot(std::uint32_t index, std::uint32_t gen) {
    if (Find(index, gen))
        Release(index);
}

void TweenSystem::CompleteSlot(std::uint32_t index, std::uint32_t gen, bool withCallbacks) {
    if (!Find(index, gen))
        return;
    // May run a setter that ends the tween, in which case the callback is not run either.
    ApplyEnd(index, gen);
    Slot* s = Find(index, gen);
    if (!s)
        return;
    TweenCallback done = std::move(s->onComplete);
    // Checked after the end value is applied, since a setter may destroy the target; the callback
    // is then skipped.
    const bool targetAlive = Object::Resolve(s->target) != nullptr;
    Release(index);
    if (withCallbacks && targetAlive && done)
        done();
}

// Leaves the values where they are and runs no completion callbacks. Returns the number of tweens
// stopped.
int TweenSystem::Kill(const Object* target) {
    if (!target)
        return 0;
    const TargetMatch match(target);
    int count = 0;
    for (const Entry& e : active_) {
        const Slot* s = Find(e.index, e.gen);
        if (s && match(s->target)) {
            Release(e.index);
            ++count;
        }
    }
    return count;
}

int TweenSystem::Complete(const Object* target, bool withCallbacks) {
    if (!target)
        return 0;
    const TargetMatch match(target);
    int count = 0;
    // Callbacks may start tweens (appended) of the same target; those are left running.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry e = active_[i];
        const Slot* s = Find(e.index, e.gen);
        if (s && match(s->target)) {
            CompleteSlot(e.index, e.gen, withCallbacks);
            ++count;
        }
    }
    return count;
}

void TweenSystem::KillAll() {
    for (const Entry& e : active_)
        if (Find(e.index, e.gen))
            Release(e.index);
    // During a step the list is left in place for the loop in TweenStep, which skips the released
    // entries and compacts them at its end.
    if (!stepping_)
        active_.clear();
}

// Tweens still waiting in their delay count too; entries of finished ones are skipped.
int TweenSystem::CountOf(const Object* target) const {
    if (!target)
        return 0;
    const TargetMatch match(target);
    int count = 0;
    for (const Entry& e : active_) {
        const Slot* s = Find(e.index, e.gen);
        if (s && match(s->target))
            ++count;
    }
    return count;
}

}  // namespace engine
