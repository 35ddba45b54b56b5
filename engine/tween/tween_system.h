#pragma once
// The engine's tweens: a preallocated pool of tween slots stepped in the tween phase of the frame.
// Starting, running and finishing tweens allocates nothing until the pool runs out (it then grows
// once, with a warning). Use the functions in engine/tween/tween.h to start tweens.
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/inplace_function.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenHandle;

using TweenCallback = InplaceFunction<void(), 48>;
// Reads and writes a tweened value that lives outside the engine's objects (a material colour,
// a float field). Float and vector tweens are carried in the same four-float form.
using TweenGetter = InplaceFunction<Vector4(), 40>;
using TweenSetter = InplaceFunction<void(const Vector4&), 40>;

enum class TweenKind : std::uint8_t {
    Scale,
    Move,
    LocalMove,
    LocalRotate,
    LookAt,
    Jump,
    LocalJump,
    PunchScale,
    PunchPosition,
    PunchRotation,
    ShakePosition,
    Value,  // getter/setter pair: colour, float, vector
};

class TweenSystem final : public EngineExtension, public EngineSystem {
public:
    static constexpr std::size_t kInitialCapacity = 1024;

    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current engine's tweens; null without an engine.
    static TweenSystem* CurrentOrNull();
    static TweenSystem& Of(Engine& engine) { return engine.Extension<TweenSystem>(); }

    void TweenStep(float dt, float unscaledDt) override;

    // Every tween whose target is `target` (the transform of a transform tween, the owner of a
    // value tween; a game object also stands for its transform). Kill stops them where they are;
    // Complete puts them at their end value and runs their completion callbacks when asked. Both
    // answer how many tweens they ended.
    int Kill(const Object* target);
    int Complete(const Object* target, bool withCallbacks);
    void KillAll();
    // Tweens of this target still running or waiting out their delay.
    int CountOf(const Object* target) const;
    int activeCount() const { return activeCount_; }
    std::size_t capacity() const { return slots_.size(); }

    // --- used by tween.h and TweenHandle ---------------------------------------------------
    struct Slot {
        std::uint32_t gen = 0;  // 0: free
        TweenKind kind = TweenKind::Value;
        Ease ease = Ease::OutQuad;
        bool started = false;
        bool realTime = false;
        bool from = false;
        bool fromRelative = false;
        bool fadeOut = true;
        ObjectId target;      // lifetime and identity
        ObjectId lookTarget;  // a moving look-at target, when given
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        float duration = 0.0f;
        float elapsed = 0.0f;
        Vector4 a{0.0f};  // start
        Vector4 b{0.0f};  // end (punch vector, shake strength, look-at point)
        Quaternion qa{1, 0, 0, 0};
        Quaternion qb{1, 0, 0, 0};
        Vector3 up{0.0f, 1.0f, 0.0f};
        Vector3 lastOffset{0.0f};  // punch and shake: the offset applied so far
        float power = 0.0f;
        int jumps = 1;
        int vibrato = 10;
        float elasticity = 1.0f;
        float randomness = 90.0f;
        // Shake path: waypoints are made one segment at a time from a per-tween generator.
        int segment = -1;
        Vector3 segFrom{0.0f};
        Vector3 segTo{0.0f};
        Vector3 dir{0.0f};
        std::uint32_t rng = 1;
        TweenCallback onComplete;
        TweenGetter get;
        TweenSetter set;
    };

    // A fresh slot of `kind` on `target`; its handle is filled in.
    Slot& Acquire(TweenKind kind, const Object* target, TweenHandle& handle);
    Slot* Find(std::uint32_t index, std::uint32_t gen);
    const Slot* Find(std::uint32_t index, std::uint32_t gen) const;
    void KillSlot(std::uint32_t index, std::uint32_t gen);
    void CompleteSlot(std::uint32_t index, std::uint32_t gen, bool withCallbacks);
    Engine& engine() { return engine_; }

private:
    struct Entry {
        std::uint32_t index;
        std::uint32_t gen;
    };
    void Release(std::uint32_t index);
    void Begin(Slot& s);
    // Writes the value at progress t (0..1). Returns false when the target is gone.
    bool Apply(Slot& s, float t);
    void ApplyEnd(std::uint32_t index, std::uint32_t gen);
    void Compact();
    void Grow();

    Engine& engine_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<Entry> active_;  // in start order, so a later tween of a property wins
    int activeCount_ = 0;
    int stepping_ = 0;
};

}  // namespace engine
