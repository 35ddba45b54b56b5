// The object pool's hot paths: a lookup that scans 500 entries, a take-and-release cycle, and
// the release-all pass of a level change.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "pooling/pooling_manager.h"

using namespace engine;
using Corvane::Pooling::PoolingManager;
using Corvane::Pooling::PoolObject;

namespace {

constexpr int kEntries = 500;

// A pool of `kEntries` copies: all but the last on other layers (free, so each costs a layer-name
// lookup) or taken, so a bullet request scans the whole list.
struct PoolScene {
    Engine eng;
    std::vector<std::unique_ptr<GameObject>> templates;
    PoolingManager* pool = nullptr;

    PoolScene() {
        auto make = [&](const char* layer) {
            auto t = std::make_unique<GameObject>(layer);
            t->SetLayer(eng.layers().NameToLayer(layer));
            t->SetActive(false);
            templates.push_back(std::move(t));
            return templates.back().get();
        };
        GameObject* explode = make("VFX-EnemyExplode");
        GameObject* minion = make("Minion");
        GameObject* bullet = make("VFX-EnemyBullet");
        auto def = [](GameObject* t, int n) {
            PoolObject d;
            d.strLayerName = t->name();
            d.goToBePooled.emplace_back(t);
            d.nCount = n;
            return d;
        };
        pool = eng.CreateGameObject("Pool")->AddComponent<PoolingManager>();
        pool->listObjectsToPool = {def(explode, 250), def(minion, 249), def(bullet, 1)};
        eng.Step();
        // Half of the minions taken: a mix of free and taken entries before the match.
        for (std::size_t i = 250; i < 375; ++i)
            pool->listPooledObjects[i]->SetActive(true);
    }
};

void BM_PoolLookupLastOf500(benchmark::State& state) {
    Log::SetConsole(false);
    PoolScene s;
    GameObject* expected = s.pool->listPooledObjects.back().get();
    state.counters["allocs/1000ops"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(s.pool->GetPooledObject("VFX-EnemyBullet", ""));
    }));
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        GameObject* go = s.pool->GetPooledObject("VFX-EnemyBullet", "");
        benchmark::DoNotOptimize(go);
        if (go != expected)
            state.SkipWithError("lookup found the wrong object");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PoolLookupLastOf500);

void BM_PoolMissOf500(benchmark::State& state) {
    Log::SetConsole(false);
    PoolScene s;
    s.pool->listPooledObjects.back()->SetActive(true);  // no free bullet, not expandable
    bench::AllocScope allocs(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.pool->GetPooledObject("VFX-EnemyBullet", ""));
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PoolMissOf500);

// What a shot does: take, activate, and later release (moved to the end of 500 entries).
void BM_PoolTakeAndRelease(benchmark::State& state) {
    Log::SetConsole(false);
    PoolScene s;
    auto cycle = [&] {
        GameObject* go = s.pool->GetPooledObject("VFX-EnemyExplode", "");
        go->SetActive(true);
        s.pool->ReleasePooledObject(go, false);
    };
    state.counters["allocs/1000ops"] = static_cast<double>(bench::CountAllocations([&] {
        for (int i = 0; i < 1000; ++i)
            cycle();
    }));
    bench::AllocScope allocs(state);
    for (auto _ : state)
        cycle();
}
BENCHMARK(BM_PoolTakeAndRelease);

// Level change: release every taken entry of 500. Not per frame; it builds its log line.
void BM_PoolReleaseAll(benchmark::State& state) {
    Log::SetConsole(false);
    PoolScene s;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < s.pool->listPooledObjects.size(); i += 2)
            s.pool->listPooledObjects[i]->SetActive(true);
        state.ResumeTiming();
        s.pool->ReleaseAllPooledObjects();
    }
}
BENCHMARK(BM_PoolReleaseAll);

}  // namespace
BENCHMARK_MAIN();
