/*
 * Keeps suspended coroutines in a table of slots and resumes each one when its wait is over. Start
 * takes over the coroutine frame and runs it to its first suspension; an awaiter records the wait
 * in the promise, and the frame and fixed-step passes read it to decide whom to resume. Finish
 * destroys the frame and recycles the slot. Handles pair a slot index with a generation, so they
 * go stale once the slot is recycled. The awaiters reach the clock through Current, which needs a
 * live scheduler.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
RoutineScheduler* gCurrent = nullptr;
// Tolerance for game-time waits: frame times are sums of 1/60, which land a hair under the
// exact target and would otherwise cost a whole extra frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Logs the exception and swallows it: the coroutine then reaches its final suspension, Resume sees
// it as done, and routines waiting for it carry on as after a normal end.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

RoutineScheduler& RoutineScheduler::Current() {
    return *gCurrent;
}

RoutineScheduler::RoutineScheduler() : previous_(gCurrent) {
    slots_.reserve(2048);
    slots_.emplace_back();  // index 0 unused so a zero handle is empty
    gCurrent = this;
}

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed while gCurrent is unchanged, so locals destroyed with them can still
    // reach Current.
    for (std::uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].h)
            slots_[i].h.destroy();
    if (gCurrent == this)
        gCurrent = previous_;
}

Component* RoutineScheduler::OwnerOf(std::uint32_t slot) const {
    return slot < slots_.size() ? slots_[slot].owner : nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    std::uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.h = h;
    s.owner = owner;
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    h.promise().slot = index;
    h.promise().wait = RoutineWait{};
    ++active_;
    // The handle is built before Resume, which may finish the routine and raise the generation, or
    // grow slots_ and leave s dangling. A routine that ends without waiting thus returns a handle
    // that is already stale.
    RoutineHandle handle{index, s.gen};
    Resume(index);
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Slot* s = &slots_[index];
    s->running = true;
    Routine::Handle h = s->h;
    // Cleared so that the wait just ended cannot count again; Ready never wakes a routine whose
    // kind is None.
    h.promise().wait.kind = WaitKind::None;
    h.resume();
    s = &slots_[index];  // the body may have started routines and grown the table
    s->running = false;
    // The final suspension keeps the frame alive, so done() is valid here and Finish has to
    // destroy the frame.
    if (s->stopRequested || h.done())
        Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.live)
        return;
    // The slot is fully released before the frame is destroyed, because destructors of the
    // routine's locals may call the scheduler and reuse this slot or grow the table. Nothing may
    // touch s after destroy.
    Routine::Handle h = s.h;
    s.h = {};
    s.live = false;
    s.owner = nullptr;
    s.stopRequested = false;
    // Generation 0 marks an empty handle, so a wrapped counter skips it.
    if (++s.gen == 0)
        s.gen = 1;
    s.nextFree = freeHead_;
    freeHead_ = index;
    --active_;
    if (h)
        h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle))
        return;
    Slot& s = slots_[handle.index];
    // A running body cannot have its frame destroyed under it. A routine is also running while
    // another one it started or awaits runs its first stretch inside it.
    if (s.running) {
        s.stopRequested = true;  // destroyed when it next suspends
    } else {
        Finish(handle.index);
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (active_ == 0)
        return;
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.live || s.owner != owner)
            continue;
        if (s.running) {
            s.stopRequested = true;
        } else {
            Finish(i);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.gen == 0 || handle.index >= slots_.size())
        return false;
    const Slot& s = slots_[handle.index];
    // A handle {5, 1} stops matching once slot 5 finishes and moves to generation 2, even if a new
    // routine lives there. A requested stop counts as ended at once, though the body may still be
    // running.
    return s.live && s.gen == handle.gen && !s.stopRequested;
}

bool RoutineScheduler::Ready(const Slot& s) const {
    const RoutineWait& w = s.h.promise().wait;
    if (gamePaused_ && w.kind != WaitKind::RealSeconds && w.kind != WaitKind::Routine)
        return false;
    switch (w.kind) {
        case WaitKind::None:
            return false;
        case WaitKind::GameSeconds:
            // The frame test holds back a wait made in this frame, so even zero seconds lasts
            // until the next one. A 0.5 s wait begun at 2.0 has until = 2.5 and also ends at
            // 2.4999995, within the tolerance.
            return frame_ > w.frame && gameTime_ + kTimeEpsilon >= w.until;
        case WaitKind::RealSeconds:
            return frame_ > w.frame && realTime_ + kTimeEpsilon >= w.until;
        case WaitKind::NextFrame:
            return frame_ > w.frame;
        case WaitKind::FixedStep:
            // Only ResumeFixed ends this wait.
            return false;
        case WaitKind::Predicate:
            return frame_ > w.frame && (w.invert ? !w.predicate() : w.predicate());
        case WaitKind::Routine:
            return !IsRunning(w.awaited);
    }
    return false;
}

void RoutineScheduler::ResumeFrame(double gameTime, double realTime, std::uint64_t frame) {
    SetClock(gameTime, realTime, frame);
    if (active_ == 0)
        return;
    // Slots appended during the pass are left for the next one. Slots are visited by index, so a
    // routine in slot 1 that awaits slot 2 resumes one pass after slot 2 ends here, while in the
    // opposite order it resumes in the same pass.
    const std::size_t n = slots_.size();
    for (std::uint32_t i = 1; i < n; ++i) {
        Slot& s = slots_[i];
        if (!s.live || s.running || s.stopRequested)
            continue;
        if (Ready(s))
            Resume(i);
    }
}

void RoutineScheduler::ResumeFixed() {
    if (active_ == 0)
        return;
    const std::size_t n = slots_.size();
    for (std::uint32_t i = 1; i < n; ++i) {
        Slot& s = slots_[i];
        if (!s.live || s.running || s.stopRequested)
            continue;
        if (s.h.promise().wait.kind == WaitKind::FixedStep)
            Resume(i);
    }
}

bool Routine::await_suspend(Handle outer) {
    RoutineScheduler& sched = RoutineScheduler::Current();
    Component* owner = sched.OwnerOf(outer.promise().slot);
    // The inner routine gets its own slot and runs nested in this call, up to its first wait.
    // Stopping the outer one later does not stop it; StopAll on their shared owner reaches both.
    RoutineHandle inner = sched.Start(owner, std::move(*this));
    if (!sched.IsRunning(inner))
        return false;  // finished at once: carry on without waiting
    // The promise lives in the coroutine frame, not in the slot table, so this reference survives
    // growth of the table.
    RoutineWait& w = outer.promise().wait;
    w.kind = WaitKind::Routine;
    w.awaited = inner;
    return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w.kind = WaitKind::GameSeconds;
    w.until = RoutineScheduler::Current().gameTime() + static_cast<double>(seconds);
    w.frame = RoutineScheduler::Current().frame();
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w.kind = WaitKind::RealSeconds;
    w.until = RoutineScheduler::Current().realTime() + static_cast<double>(seconds);
    w.frame = RoutineScheduler::Current().frame();
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w.kind = WaitKind::NextFrame;
    w.frame = RoutineScheduler::Current().frame();
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    h.promise().wait.kind = WaitKind::FixedStep;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w.kind = WaitKind::Predicate;
    w.invert = invert;
    w.predicate = predicate;
    // await_ready has already tested the predicate in this frame, so the next test waits for a
    // later one.
    w.frame = RoutineScheduler::Current().frame();
}

bool RoutineAwaiter::await_ready() const noexcept {
    // An empty or stale handle counts as ended, so awaiting it continues without suspending.
    return !RoutineScheduler::Current().IsRunning(handle);
}

void RoutineAwaiter::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w.kind = WaitKind::Routine;
    w.awaited = handle;
}

}  // namespace engine
