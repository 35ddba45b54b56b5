#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Fire() { while (true) { Shoot(); co_await wfs02; } }
//   crFire = StartRoutine(Fire());
//
// A routine runs at once up to its first wait. Waits: WaitForSeconds (game time),
// WaitForSecondsRealtime, NextFrame, WaitForFixedUpdate, WaitUntil / WaitWhile, another routine
// (its handle, or a Routine awaited directly). Frames come from FramePool.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "engine/core/std_compat.h"  // older libc++: the experimental names
#endif
#include <cstdint>
#include <vector>

#include "engine/core/frame_pool.h"
#include "engine/core/inplace_function.h"

namespace engine {

class Component;

enum class WaitKind : std::uint8_t {
    None,
    GameSeconds,
    RealSeconds,
    NextFrame,
    FixedStep,
    Predicate,
    Routine,
};

struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    bool invert = false;  // WaitWhile
    double until = 0.0;
    std::uint64_t frame = 0;
    RoutineHandle awaited;
    InplaceFunction<bool(), 48> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::uint32_t slot = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t n) { return FramePool::Allocate(n); }
        static void operator delete(void* p, std::size_t n) noexcept { FramePool::Free(p, n); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_)
                h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_)
            h_.destroy();
    }

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // `co_await Inner();` runs Inner as a routine of the same owner and waits for its end.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle outer);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Awaitable waits. A cached wait is a plain value kept in a field: `co_await wfs02;`.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    InplaceFunction<bool(), 48> predicate;
    bool invert = false;
    bool await_ready() const { return invert ? !predicate() : predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitUntil WaitWhile(InplaceFunction<bool(), 48> predicate) {
    return WaitUntil{std::move(predicate), true};
}

struct RoutineAwaiter {
    RoutineHandle handle;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle h) {
    return RoutineAwaiter{h};
}

// Runs the routines of the engine. One per engine.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t ActiveCount() const { return active_; }

    // Frame step 5: routines waiting for a frame, for time or for a predicate.
    void ResumeFrame(double gameTime, double realTime, std::uint64_t frame);
    // After each physics step.
    void ResumeFixed();

    // Read by the awaiters.
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    std::uint64_t frame() const { return frame_; }
    void SetClock(double gameTime, double realTime, std::uint64_t frame) {
        gameTime_ = gameTime;
        realTime_ = realTime;
        frame_ = frame;
    }
    Component* OwnerOf(std::uint32_t slot) const;
    // While the game is paused only waits for real time (and for other routines) end.
    void SetGamePaused(bool paused) { gamePaused_ = paused; }

    static RoutineScheduler& Current();

private:
    struct Slot {
        Routine::Handle h;
        Component* owner = nullptr;
        std::uint32_t gen = 1;
        std::uint32_t nextFree = 0;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    void Resume(std::uint32_t index);
    void Finish(std::uint32_t index);
    bool Ready(const Slot& s) const;

    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = 0;
    std::size_t active_ = 0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    std::uint64_t frame_ = 0;
    bool gamePaused_ = false;
    RoutineScheduler* previous_ = nullptr;
};

}  // namespace engine
