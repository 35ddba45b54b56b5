// The gameplay event hub in play: raises with a level's worth of listeners, and the subscribe /
// unsubscribe (or connect / disconnect) churn of objects enabled and disabled during a level. All
// must stay off the heap.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/events/events_manager.h"

using Hub = Corvane::Game::LevelManagement::EventsManager;

namespace {

class Listener : public engine::Component {
    PL_COMPONENT(Listener, engine::Component, "Bench.EventsHub.Listener")
public:
    int shots = 0;
    float x = 0.0f;
    void OnShot(Hub::PlayerCharacterController*) { ++shots; }
    void OnTargetless(Hub::PlayerCharacterController*) { --shots; }
    void OnTarget(engine::CharacterController*, engine::Vector3 v) { x += v.x; }
    void OnLevelComplete(std::int32_t n) { shots += n; }
    void OnTower(Hub::EnemyTowerController*) { ++shots; }
};
PL_REGISTER_COMPONENT(Listener);

struct Scene {
    explicit Scene(int listeners) {
        engine::Log::SetConsole(false);
        hub = eng.CreateGameObject("LevelManager")->AddComponent<Hub>();
        for (int i = 0; i < listeners; ++i)
            all.push_back(eng.CreateGameObject("Listener")->AddComponent<Listener>());
    }
    engine::Engine eng;
    Hub* hub = nullptr;
    std::vector<Listener*> all;
};

void BM_HubRaise(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    for (Listener* l : s.all)
        s.hub->OnPlayerFiredShot.Subscribe(l, &Listener::OnShot);
    state.counters["allocs/raise"] =
        static_cast<double>(bench::CountAllocations([&] { s.hub->PlayerFiredShot(nullptr); }));
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        s.hub->PlayerFiredShot(nullptr);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(s.all[0]->shots);
}
BENCHMARK(BM_HubRaise)->Arg(1)->Arg(8)->Arg(64);

// The one raise operation that raises two events.
void BM_HubRaiseTargetPosition(benchmark::State& state) {
    Scene s(8);
    for (Listener* l : s.all) {
        s.hub->OnCharacterTargetPositionSet.Subscribe(l, &Listener::OnTarget);
        s.hub->AfterCharacterTargetPositionSet.Subscribe(l, &Listener::OnTarget);
    }
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        s.hub->CharacterTargetPositionSet(nullptr, engine::Vector3(1.0f, 0.0f, 0.0f));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(s.all[0]->x);
}
BENCHMARK(BM_HubRaiseTargetPosition);

// A level event: the raise writes its trace, which costs a log record (console off here).
void BM_HubCompleteLevel(benchmark::State& state) {
    Scene s(64);
    for (Listener* l : s.all)
        s.hub->OnLevelComplete.Subscribe(l, &Listener::OnLevelComplete);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        s.hub->CompleteLevel(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(s.all[0]->shots);
}
BENCHMARK(BM_HubCompleteLevel);

// An object of a level enabled and disabled again: within the reserved room, no allocation.
void BM_HubSubscribeUnsubscribe(benchmark::State& state) {
    Scene s(16);
    for (Listener* l : s.all)
        s.hub->OnPlayerFiredShot.Subscribe(l, &Listener::OnShot);
    Listener* churn = s.all.back();
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        s.hub->OnPlayerFiredShot.Subscribe(churn, &Listener::OnTargetless);
        s.hub->OnPlayerFiredShot.Unsubscribe(churn, &Listener::OnTargetless);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HubSubscribeUnsubscribe);

// The same churn as components do it: a pooled object's connections made on enable and all ended
// on disable. The group's inline room and the event's reserved room keep it off the heap.
void BM_HubConnectDisconnectAll(benchmark::State& state) {
    Scene s(16);
    engine::Connections others;
    for (Listener* l : s.all)
        others.Connect(s.hub->OnPlayerFiredShot, l, &Listener::OnShot);
    Listener* churn = s.all.back();
    engine::Connections connections;
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        connections.Connect(s.hub->OnPlayerFiredShot, churn, &Listener::OnTargetless);
        connections.Connect(s.hub->OnLevelComplete, churn, &Listener::OnLevelComplete);
        connections.Connect(s.hub->OnEnemyTowerDie, churn, &Listener::OnTower);
        connections.DisconnectAll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HubConnectDisconnectAll);

}  // namespace

BENCHMARK_MAIN();
