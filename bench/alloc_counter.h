#pragma once
// Counts calls of the global operator new, so benchmarks can report heap allocations per
// operation; a steady frame of play must count zero. While a trace is armed, the first
// allocations also keep their call stacks, so a gate can name where they came from.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

std::uint64_t Allocations();

// Reports allocations per iteration as the counter "allocs/op".
class AllocScope {
public:
    explicit AllocScope(benchmark::State& state) : state_(state), start_(Allocations()) {}
    ~AllocScope() {
        state_.counters["allocs/op"] = benchmark::Counter(
            static_cast<double>(Allocations() - start_), benchmark::Counter::kAvgIterations);
    }
    AllocScope(const AllocScope&) = delete;
    AllocScope& operator=(const AllocScope&) = delete;

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

// Heap allocations made by `fn`, outside the timing loop (the benchmark library itself may
// allocate now and then while it times, which would blur a per-iteration figure).
template <class F>
std::uint64_t CountAllocations(F&& fn) {
    const std::uint64_t before = Allocations();
    fn();
    return Allocations() - before;
}

// One call site of traced allocations (the same call stack): how many it made, the size and tag
// of its first (the tag set when it was made: a frame number, say) and the return addresses.
struct AllocSite {
    static constexpr int kDepth = 24;
    std::uint64_t count = 0;
    std::size_t size = 0;
    std::int64_t tag = 0;
    int depth = 0;
    void* frames[kDepth] = {};
};

// Arms the trace (forgetting what it kept) or disarms it. Keeps the first kTracedSites distinct
// sites in the order they first allocated; allocations from further sites are only counted.
inline constexpr std::size_t kTracedSites = 64;
void TraceAllocations(bool armed);
// Tags the allocations traced from now on.
void SetAllocationTag(std::int64_t tag);
std::size_t TracedAllocations();
const AllocSite& TracedAllocation(std::size_t i);
// The call stack as text, one frame a line, from operator new's caller up to (not into) the
// frame named `stopAt` when given. Allocates: call it with the trace disarmed. Names need the
// program's symbols exported (ENABLE_EXPORTS).
std::string DescribeSite(const AllocSite& site, const char* stopAt = nullptr);

}  // namespace bench
