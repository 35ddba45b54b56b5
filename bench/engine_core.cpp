// Hot paths of the engine core: event raises, routine resumes, a frame of many components.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

struct Sink {
    int total = 0;
    void On(int v) { total += v; }
};

// Serves two kinds of benchmark: its routines measure starting and resuming, its update a frame's
// work.
class Spinner : public Component {
    PL_COMPONENT(Spinner, Component, "Bench.Spinner")
public:
    float angle = 0.0f;
    int resumes = 0;
    Routine Loop() {
        // Never returns; each resume counts once and waits for the next frame, so a started loop
        // costs one resume per frame.
        for (;;) {
            ++resumes;
            co_await NextFrame{};
        }
    }
    Routine Once() { co_await NextFrame{}; }

protected:
    void OnUpdate() override {
        angle += Time::deltaTime();
        // Moving the transform puts a position write into each update.
        transform()->SetLocalPosition(Vector3(angle, 0.0f, 0.0f));
    }
};
PL_REGISTER_COMPONENT(Spinner);

// Overrides no hook, so it shows what a component costs by merely being there.
class Idle : public Component {
    PL_COMPONENT(Idle, Component, "Bench.Idle")
};
PL_REGISTER_COMPONENT(Idle);

void BM_EventRaise(benchmark::State& state) {
    Event<void(int)> ev;
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    // The vector has its final size before this loop, so the subscribed addresses stay valid.
    // Subscribing comes before the allocation count starts.
    for (auto& s : sinks)
        ev.Subscribe(&s, &Sink::On);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        ev.Raise(1);
        // Makes the compiler assume memory was read and changed, so the raises cannot be merged or
        // dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(8);

void BM_RoutineResume(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    auto* s = eng.CreateGameObject("s")->AddComponent<Idle>();
    (void)s;
    auto* spin = eng.CreateGameObject("r")->AddComponent<Spinner>();
    const int n = static_cast<int>(state.range(0));
    // All the loops run on one component, so the time goes to the routines and not to many
    // objects.
    for (int i = 0; i < n; ++i)
        spin->StartRoutine(spin->Loop());
    // One untimed frame takes the first-frame work out of both measurements below.
    eng.Step();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            eng.Step();
    }));
    for (auto _ : state)
        eng.Step();
    // With n = 1000, each frame counts as 1000 items, so the reported rate is resumes per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineResume)->Arg(1000);

void BM_RoutineStartFinish(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    auto* spin = eng.CreateGameObject("r")->AddComponent<Spinner>();
    for (int i = 0; i < 64; ++i)
        spin->StartRoutine(spin->Once());
    eng.Step();
    eng.Step();  // warm: the frame pool now holds blocks of this size
    bench::AllocScope allocs(state);
    // Each iteration adds one short routine and takes one frame, so finished ones make room at the
    // rate new ones start.
    for (auto _ : state) {
        spin->StartRoutine(spin->Once());
        eng.Step();
    }
}
BENCHMARK(BM_RoutineStartFinish);

void BM_Frame1000Components(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    // Even numbers get a Spinner and odd ones an Idle, 500 of each.
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = eng.CreateGameObject("c");
        if (i % 2 == 0)
            go->AddComponent<Spinner>();
        else
            go->AddComponent<Idle>();
    }
    eng.Step();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            eng.Step();
    }));
    for (auto _ : state)
        eng.Step();
}
BENCHMARK(BM_Frame1000Components);

}  // namespace

BENCHMARK_MAIN();
