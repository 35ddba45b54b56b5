// A fixed physics step over 300 bodies: kinematic movers driven by code through static and
// moving triggers, as characters, pick-ups and bullets are in a level. Allocations are counted
// per step once the world has settled.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

// Bullet allocates through its own hook (malloc by default), which the operator-new counter
// does not see; count it too. Declared here so the bench needs no Bullet header.
void btAlignedAllocSetCustom(void* (*allocFunc)(std::size_t), void (*freeFunc)(void*));

using namespace engine;

namespace {

std::atomic<std::uint64_t> gBulletAllocs{0};

void* CountingAlloc(std::size_t n) {
    gBulletAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}

// Installed before main, ahead of any Bullet allocation; frees stay plain free().
const bool gHooked = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &std::free);
    return true;
}();

// Adds "bullet allocs/op" beside the operator-new figure of bench::AllocScope.
class BulletAllocScope {
public:
    explicit BulletAllocScope(benchmark::State& state)
        : state_(state), start_(gBulletAllocs.load()) {}
    ~BulletAllocScope() {
        state_.counters["bullet allocs/op"] = benchmark::Counter(
            static_cast<double>(gBulletAllocs.load() - start_), benchmark::Counter::kAvgIterations);
    }
    BulletAllocScope(const BulletAllocScope&) = delete;
    BulletAllocScope& operator=(const BulletAllocScope&) = delete;

private:
    benchmark::State& state_;
    std::uint64_t start_;
};

// Heap allocations of `fn` through operator new and through Bullet's hook.
template <class F>
std::uint64_t AllAllocations(F&& fn) {
    const std::uint64_t bullet = gBulletAllocs.load();
    const std::uint64_t ours = bench::CountAllocations(fn);
    return ours + (gBulletAllocs.load() - bullet);
}

class Counter : public Component {
    PL_COMPONENT(Counter, Component, "Bench.TriggerCounter")
public:
    static inline long enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
};
PL_REGISTER_COMPONENT(Counter);

constexpr float kStep = 0.02f;

// 100 kinematic movers (capsules), 150 static triggers (boxes and spheres), 50 dynamic trigger
// bullets without gravity that swing back and forth.
struct Level {
    Engine eng;
    std::vector<GameObject*> movers;
    std::vector<Rigidbody*> bullets;
    int step = 0;

    Level() {
        Log::SetConsole(false);
        for (int i = 0; i < 150; ++i) {
            GameObject* g = eng.CreateGameObject("pickup");
            g->SetLayer(12);
            g->transform()->SetPosition(
                Vector3(static_cast<float>(i % 15) * 2.0f, 0, static_cast<float>(i / 15) * 2.0f));
            if (i % 2 == 0) {
                g->AddComponent<BoxCollider>()->SetIsTrigger(true);
            } else {
                g->AddComponent<SphereCollider>()->SetIsTrigger(true);
            }
            g->AddComponent<Counter>();
        }
        for (int i = 0; i < 100; ++i) {
            GameObject* g = eng.CreateGameObject("mover");
            g->SetLayer(8);
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            rb->useGravity = false;
            g->AddComponent<CapsuleCollider>()->SetRadius(0.4f);
            g->AddComponent<Counter>();
            movers.push_back(g);
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* g = eng.CreateGameObject("bullet");
            g->SetLayer(23);
            g->transform()->SetPosition(Vector3(static_cast<float>(i % 10) * 3.0f, 1.0f,
                                                static_cast<float>(i / 10) * 4.0f));
            auto* rb = g->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->mass = 0.1f;
            rb->velocity = Vector3(4, 0, 0);
            auto* s = g->AddComponent<SphereCollider>();
            s->SetRadius(0.2f);
            s->SetIsTrigger(true);
            bullets.push_back(rb);
        }
        PhysicsWorld::Of(eng);  // the world exists before the first step
    }

    void Step() {
        ++step;
        const float t = static_cast<float>(step) * kStep;
        for (std::size_t i = 0; i < movers.size(); ++i) {
            const float phase = static_cast<float>(i) * 0.37f;
            movers[i]->transform()->SetPosition(Vector3(14.0f + 13.0f * std::sin(t * 0.7f + phase),
                                                        0.0f,
                                                        10.0f + 9.0f * std::cos(t * 0.5f + phase)));
        }
        if (step % 100 == 0)
            for (Rigidbody* rb : bullets)
                rb->AddForce(-2.0f * rb->velocity, ForceMode::VelocityChange);
        PhysicsWorld& w = PhysicsWorld::Of(eng);
        w.PhysicsStep(kStep);
        w.DispatchTriggers();
    }
};

void BM_PhysicsStep300(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 500; ++i)  // let pair caches and pools grow to their working size
        level.Step();
    const long entersBefore = Counter::enters;
    const std::uint64_t steady = AllAllocations([&] {
        for (int i = 0; i < 1000; ++i)
            level.Step();
    });
    state.counters["allocs/step(1000 steady)"] =
        benchmark::Counter(static_cast<double>(steady) / 1000.0);
    state.counters["enters/step"] =
        benchmark::Counter(static_cast<double>(Counter::enters - entersBefore) / 1000.0);
    bench::AllocScope allocs(state);
    BulletAllocScope bulletAllocs(state);
    for (auto _ : state)
        level.Step();
}
BENCHMARK(BM_PhysicsStep300)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 100; ++i)
        level.Step();
    std::array<Collider*, 4> buffer{};
    const std::uint32_t mask = (1u << 12) | (1u << 13) | (1u << 14);
    int probe = 0;
    long found = 0;
    auto queries = [&] {
        for (int i = 0; i < 1000; ++i)
            found += Physics::OverlapSphere(Vector3(static_cast<float>(i % 30), 0, 5), 0.5f, buffer,
                                            mask);
    };
    queries();  // the first queries grow one of Bullet's internal buffers, once
    const std::uint64_t steady = AllAllocations(queries);
    state.counters["allocs/query(1000 steady)"] =
        benchmark::Counter(static_cast<double>(steady) / 1000.0);
    bench::AllocScope allocs(state);
    BulletAllocScope bulletAllocs(state);
    for (auto _ : state) {
        found += Physics::OverlapSphere(Vector3(static_cast<float>(probe++ % 30), 0, 5), 0.5f,
                                        buffer, mask);
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

// A pooled bullet released and taken again: it leaves the world and joins it anew.
void BM_PoolCycle(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 100; ++i)
        level.Step();
    GameObject* bullet = level.bullets.front()->gameObject();
    auto cycle = [&] {
        bullet->SetActive(false);
        level.Step();
        bullet->SetActive(true);
        level.Step();
    };
    for (int i = 0; i < 10; ++i)
        cycle();
    const std::uint64_t steady = AllAllocations([&] {
        for (int i = 0; i < 100; ++i)
            cycle();
    });
    state.counters["allocs/cycle(100 steady)"] =
        benchmark::Counter(static_cast<double>(steady) / 100.0);
    bench::AllocScope allocs(state);
    BulletAllocScope bulletAllocs(state);
    for (auto _ : state)
        cycle();
}
BENCHMARK(BM_PoolCycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
