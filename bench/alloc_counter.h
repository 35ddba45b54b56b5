#pragma once
// Counts calls of the global operator new, so benchmarks can report heap allocations per
// operation; a steady frame of play must count zero.
#include <benchmark/benchmark.h>

#include <cstdint>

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

}  // namespace bench
