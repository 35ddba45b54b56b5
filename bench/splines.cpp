// Spline hot paths: path evaluation, one follower step, and a frame with 100 followers riding a
// looped path over junctions. A steady frame must allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_path.h"

using namespace engine;
using namespace engine::splines;

namespace {

// A closed wavy loop of 20 control points, about 200 units round, with three junctions.
SplinePath* MakeLoop(Engine& eng) {
    auto* p = eng.CreateGameObject("loop")->AddComponent<SplinePath>();
    std::vector<Vector3> pts;
    for (int i = 0; i < 20; ++i) {
        const float a = static_cast<float>(i) / 20.0f * 2.0f * math::kPi;
        // The radius swings between 27 and 33 five times a lap, and the height between -1 and 1
        // three times. For i = 5 the angle is a quarter turn, r is 33 and the point is (0, -1,
        // 33).
        const float r = 30.0f + 3.0f * std::sin(5.0f * a);
        pts.emplace_back(r * std::cos(a), std::sin(3.0f * a), r * std::sin(a));
    }
    // The loop above stops at i = 19 and does not repeat the first point; this flag is what joins
    // the last point back to it.
    p->closed = true;
    p->SetPoints(std::move(pts));
    for (int point : {0, 7, 13}) {
        auto* node = eng.CreateGameObject("node")->AddComponent<JunctionNode>();
        node->AddConnection(p, point);
    }
    // Building here keeps that work out of the counted and timed sections of the callers.
    p->EnsureBuilt();
    return p;
}

struct Sink {
    int nodes = 0, motions = 0;
    // One call can report several junctions, so the span's size is added rather than one per call.
    void OnNodes(std::span<const PassedJunction> passed) {
        nodes += static_cast<int>(passed.size());
    }
    void OnMotion() { ++motions; }
};

SplineFollower* MakeRider(Engine& eng, SplinePath* path, float speed, double start, Sink& sink) {
    auto* f = eng.CreateGameObject("rider")->AddComponent<SplineFollower>();
    f->wrapMode = WrapMode::Loop;
    f->faceTravelDirection = true;
    f->followSpeed = speed;
    f->SetPath(path);
    f->SetFraction(start);
    // The follower is given the sink's address, so the sink must stay alive while the follower is
    // stepped. Several riders may share one sink, which then holds their total.
    f->onNodesPassed.Subscribe(&sink, &Sink::OnNodes);
    f->onMotionApplied.Subscribe(&sink, &Sink::OnMotion);
    return f;
}

void BM_PathEvaluate(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    SplinePath* p = MakeLoop(eng);
    SplineSample s;
    double f = 0.0;
    auto once = [&] {
        // The fraction stays within 0 to 1 and wraps with its remainder: 73 steps reach 1.0001,
        // which becomes 0.0001. Successive laps therefore sample slightly shifted places on the
        // path.
        f += 0.0137;
        if (f > 1.0)
            f -= 1.0;
        p->Evaluate(f, s);
        benchmark::DoNotOptimize(s);
    };
    state.counters["allocs/10000evals"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 10000; ++i)
            once();
    }));
    for (auto _ : state)
        once();
}
BENCHMARK(BM_PathEvaluate);

// One step of one follower: 10.05 units/s at 60 frames a second.
void BM_FollowerStep(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    SplinePath* p = MakeLoop(eng);
    Sink sink;
    SplineFollower* f = MakeRider(eng, p, 10.05f, 0.0, sink);
    // Each step covers 10.05 / 60 = 0.1675 units, so 10000 steps travel about 1675 units, roughly
    // eight laps. The count thus includes wrapping round the loop and crossing junctions.
    state.counters["allocs/10000steps"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 10000; ++i)
            f->Step(1.0f / 60.0f);
    }));
    for (auto _ : state)
        f->Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(sink.nodes);
    // This total covers the counted steps and the timed ones, so it grows with the number of
    // iterations.
    state.counters["junctions"] = sink.nodes;
}
BENCHMARK(BM_FollowerStep);

// A whole engine frame with N followers (the frame loop calls their updates).
void BM_FollowersFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    SplinePath* p = MakeLoop(eng);
    Sink sink;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // With 100 riders the speeds run from 8 to 12.95 and the starting fractions from 0 to
        // 0.99, which spreads them round the loop.
        SplineFollower* f =
            MakeRider(eng, p, 8.0f + 0.05f * static_cast<float>(i), i / double(n), sink);
        // The two tests are independent, so every six riders cover all four pairings of direction
        // and wrap mode; rider 3, for example, goes backward in ping-pong.
        if (i % 2)
            f->direction = Direction::Backward;
        if (i % 3 == 0)
            f->wrapMode = WrapMode::PingPong;
    }
    // One frame runs before counting, so work done only on the first frame is left out of the
    // figure.
    eng.Step();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            eng.Step();
    }));
    for (auto _ : state)
        eng.Step();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["junctions"] = sink.nodes;
}
BENCHMARK(BM_FollowersFrame)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
