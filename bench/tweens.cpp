// The tween phase: 1,000 running tweens of mixed kinds stepped per frame, and tweens started and
// run to their end in play; both must allocate nothing once the pool exists. Also the animators
// stepped in the same phase: posed characters with clip events and triggers, allocation free.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Gives the colour tween a component to belong to and a field to write. StartMixed expects one on
// each object it is given, and MakeObjects adds it.
class Tinted : public Component {
    PL_COMPONENT(Tinted, Component, "Bench.Tinted")
public:
    Color color{1, 1, 1, 1};
};
PL_REGISTER_COMPONENT(Tinted);

// One tween of the i-th kind on `go`, long enough to outlast the benchmark.
void StartMixed(GameObject* go, int i, float duration) {
    Transform* t = go->transform();
    // The remainder picks the kind, and 5 falls to the default branch. For 1000 tweens the first
    // four kinds get 167 each and the last two 166.
    switch (i % 6) {
        case 0:
            tween::Scale(t, 2.0f, duration);
            break;
        case 1:
            tween::Jump(t, Vector3(3, 0, 3), 1.0f, 2, duration);
            break;
        case 2:
            tween::LocalRotate(t, Vector3(0, 180, 0), duration).SetEase(Ease::InOutBack);
            break;
        case 3:
            tween::PunchScale(t, Vector3(0.5f), duration, 10, 1.0f);
            break;
        case 4:
            tween::ShakePosition(t, duration, 0.2f, 10, 90.0f, true);
            break;
        default: {
            auto* c = go->GetComponent<Tinted>();
            // The tween writes straight into the component's field and the callback keeps a bare
            // pointer to it, so the component must outlive the tween. Here the objects stay in the
            // engine for the whole benchmark. The callback sets alpha to 0.5, a value the tween
            // itself, going from alpha 1 to 1, does not produce.
            tween::ColorTo(c, &c->color, Color(0, 0, 0, 1), duration).OnComplete([c] {
                c->color.a = 0.5f;
            });
            break;
        }
    }
}

std::vector<GameObject*> MakeObjects(Engine& eng, int n) {
    std::vector<GameObject*> objects;
    for (int i = 0; i < n; ++i) {
        GameObject* go = eng.CreateGameObject("t");
        go->AddComponent<Tinted>();
        objects.push_back(go);
    }
    return objects;
}

void BM_TweenStep(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects = MakeObjects(eng, n);
    // Each object gets exactly one tween, so no two of them compete for the same transform or
    // colour.
    for (int i = 0; i < n; ++i)
        StartMixed(objects[static_cast<std::size_t>(i)], i, 1e6f);
    // The first frame after the tweens start is kept out of the count, so only continued running
    // is measured.
    eng.Step();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            eng.Step();
    }));
    TweenSystem& tweens = TweenSystem::Of(eng);
    // The timing calls the tween phase directly, while the allocation count above covers whole
    // engine frames. At 1/60 s a step, a duration of 1e6 s lasts about 60 million steps.
    for (auto _ : state)
        tweens.TweenStep(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["running"] = tweens.activeCount();
}
BENCHMARK(BM_TweenStep)->Arg(1000);

// Every frame a batch of short tweens starts; each runs 0.25 s and calls back.
void BM_TweenStartAndFinish(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    const int n = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects = MakeObjects(eng, n);
    int next = 0;
    auto frame = [&] {
        // At 60 frames a second a 0.25 s tween lasts about 15 frames, so about 64 * 15 = 960 run
        // at once. With 1000 objects the index returns to the same one after 15 to 16 frames,
        // about when its last tween has ended. Raising the batch or the duration, or lowering n,
        // would overlap tweens on one object. Since 1000 % 6 is 4, an object gets a different kind
        // on its next turn.
        for (int k = 0; k < 64; ++k, ++next)
            StartMixed(objects[static_cast<std::size_t>(next % n)], next, 0.25f);
        eng.Step();
    };
    // The number of running tweens levels off after about 15 frames, so 60 frames let the pool
    // reach its working size before allocations are counted.
    for (int i = 0; i < 60; ++i)
        frame();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            frame();
    }));
    for (auto _ : state)
        frame();
    state.counters["running"] = TweenSystem::Of(eng).activeCount();
}
BENCHMARK(BM_TweenStartAndFinish)->Arg(1000);

// The curve paths name children below the animated object, so they must match the hierarchy built
// in BM_AnimatorStep. Each curve ends on the value it starts with, at the clip's duration, so
// looping causes no jump. The legs swing in opposite directions while the body rises twice per run
// cycle.
constexpr const char* kRig = R"({
  "clips": [
    {"name": "Idle-1", "duration": 2, "loop": true,
     "curves": [{"path": "Body", "property": "localScale",
                 "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1, 1.1, 1]},
                          {"time": 2, "value": [1, 1, 1]}]}]},
    {"name": "Run-1", "duration": 0.6, "loop": true,
     "events": [{"time": 0.1, "function": "Footstep"}, {"time": 0.4, "function": "Footstep"}],
     "curves": [
       {"path": "Body/LegL", "property": "localRotation", "interpolation": "smooth",
        "keys": [{"time": 0, "value": [35, 0, 0]}, {"time": 0.3, "value": [-35, 0, 0]},
                 {"time": 0.6, "value": [35, 0, 0]}]},
       {"path": "Body/LegR", "property": "localRotation", "interpolation": "smooth",
        "keys": [{"time": 0, "value": [-35, 0, 0]}, {"time": 0.3, "value": [35, 0, 0]},
                 {"time": 0.6, "value": [-35, 0, 0]}]},
       {"path": "Body", "property": "localPosition",
        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.15, "value": [0, 0.1, 0]},
                 {"time": 0.3, "value": [0, 0, 0]}, {"time": 0.45, "value": [0, 0.1, 0]},
                 {"time": 0.6, "value": [0, 0, 0]}]}]}
  ],
  "transitions": [
    {"from": "any", "to": "Idle-1", "trigger": "Idle-1"},
    {"from": "any", "to": "Run-1", "trigger": "Run-1"}
  ]
})";

class Steps : public Component, public AnimationEventReceiver {
    PL_COMPONENT(Steps, Component, "Bench.Steps")
public:
    int count = 0;
    // Counts every event whatever its name; in this rig only the run clip has events, two per
    // cycle.
    void OnAnimationEvent(std::string_view) override { ++count; }
};
PL_REGISTER_COMPONENT(Steps);

// Characters built from primitives running and idling, switching every half second.
void BM_AnimatorStep(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    std::string error;
    // The rig is parsed once and the same result is handed to every animator.
    auto rig = AnimatorController::Parse(kRig, "bench", error);
    const int n = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < n; ++i) {
        GameObject* go = eng.CreateGameObject("character");
        // Body hangs under the character and the legs under Body, which gives the paths Body,
        // Body/LegL and Body/LegR used by the clips. Renaming or moving one would leave its curves
        // without a target.
        Transform* body = eng.CreateGameObject("Body", go->transform())->transform();
        eng.CreateGameObject("LegL", body);
        eng.CreateGameObject("LegR", body);
        go->AddComponent<Steps>();
        Animator* a = go->AddComponent<Animator>();
        a->SetController(rig);
        animators.push_back(a);
    }
    int frame = 0;
    auto step = [&] {
        // All characters switch on the same frame: frame 30 gives 30 / 30 = 1, odd, so Run-1, and
        // frame 60 gives 2, so Idle-1. The 600 counted frames are frames 2 to 601 and contain 20
        // such switches, so the cost of transitions is part of the count.
        if (++frame % 30 == 0)
            for (Animator* a : animators)
                a->SetTrigger((frame / 30) % 2 ? "Run-1" : "Idle-1");
        eng.Step();
    };
    step();
    state.counters["allocs/600frames"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 600; ++i)
            step();
    }));
    for (auto _ : state)
        step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorStep)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
