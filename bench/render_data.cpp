// Rendering data in a steady frame: culling and walking renderers with the null backend, particle
// simulation, projection and mesh rebuilds.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"

using namespace engine;

namespace {

// A level-sized scene: n primitives spread along a road, a few effects and labels, one camera.
void BuildScene(Engine& eng, int n) {
    RenderWorld& world = RenderWorld::Of(eng);
    GameObject* camGo = eng.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    // The position must be set before LookAt, which derives the rotation from it. From 13.5 up and
    // 13 back, the camera looks down at the origin at about 46 degrees.
    camGo->transform()->SetLocalPosition(Vector3(0, 13.5f, -13));
    camGo->transform()->LookAt(Vector3(0, 0, 0));
    camGo->AddComponent<Camera>();
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere,
                                   PrimitiveType::Capsule, PrimitiveType::Cylinder};
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreatePrimitive(kinds[i % 4]);
        // Seven columns from x = -6 to 6, with each primitive half a unit further along z. For
        // example i = 10 is a capsule at x = 0, z = 5. A larger n lengthens the road instead of
        // crowding it: 300 end at z = 149.5, 2000 at 999.5.
        go->transform()->SetLocalPosition(
            Vector3(static_cast<float>(i % 7) * 2.0f - 6.0f, 0.0f, static_cast<float>(i) * 0.5f));
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* fx = eng.CreateGameObject("fx");
        fx->transform()->SetLocalPosition(Vector3(0, 0, static_cast<float>(i) * 10.0f));
        auto* ps = fx->AddComponent<ParticleSystem>();
        // 30 births a second with a one-second life level off at about 30 live particles per
        // effect.
        ps->rateOverTime = 30.0f;
        ps->startLifetime = 1.0f;
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* go = eng.CreateGameObject("sign");
        go->transform()->SetLocalPosition(Vector3(0, 2, static_cast<float>(i) * 5.0f));
        go->AddComponent<TextMesh>()->SetText("WAIT FOR DANGER\nTO PASS");
    }
}

void BM_NullBackendFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    BuildScene(eng, static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i)  // particle buffers and culling lists reach their steady size
        eng.Step();
    // Counted in a separate pass of 100 frames, so the counter is divided by 100 whatever number
    // of iterations the timed loop runs.
    const std::uint64_t steady = bench::CountAllocations([&] {
        for (int i = 0; i < 100; ++i)
            eng.Step();
    });
    for (auto _ : state)
        eng.Step();
    // The cast is unchecked and relies on this engine's render world using the null backend. The
    // figures describe the last frame only, not an average over the loop.
    const auto& s = static_cast<NullBackend*>(RenderWorld::Of(eng).backend())->lastFrame();
    state.counters["allocs/frame"] = static_cast<double>(steady) / 100.0;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    state.counters["particles"] = s.particlesAlive;
}
BENCHMARK(BM_NullBackendFrame)->Arg(300)->Arg(2000);

void BM_ParticleSimulate(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    auto* ps = eng.CreateGameObject("fx")->AddComponent<ParticleSystem>();
    ps->maxParticles = 1000;
    ps->rateOverTime = 1000.0f;
    ps->startLifetime = 1.0f;
    ps->gravityModifier = 1.0f;
    // Restarted once the fields are set, so the run begins with these settings and not in whatever
    // state the new component was in.
    ps->Stop(true);
    ps->Play();
    // Two simulated seconds, twice the lifetime, so births and deaths balance before counting
    // starts. Rate times lifetime gives 1000, which is also the cap. The engine itself is not
    // stepped, so the loop times this one system alone.
    for (int i = 0; i < 120; ++i)
        ps->Simulate(1.0f / 60.0f);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        ps->Simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps->particleCount());
    }
    state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticleSimulate);

void BM_WorldToScreenPoint(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng;
    GameObject* go = eng.CreateGameObject("cam");
    go->transform()->SetLocalPosition(Vector3(0, 13.5f, -13));
    go->transform()->LookAt(Vector3(0.0f));
    auto* cam = go->AddComponent<Camera>();
    Vector3 p(1, 0, 5);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        Vector3 s = cam->WorldToScreenPoint(p);
        benchmark::DoNotOptimize(s);
        // Shifts the input slightly so that no two neighbouring calls project the same point. Near
        // x = 1 the shift is about eight float steps, so it is not lost to rounding.
        p.x += 1e-6f;
    }
}
BENCHMARK(BM_WorldToScreenPoint);

void BM_RebuildSphere(benchmark::State& state) {
    Mesh mesh;
    // The first build happens before counting, so the loop measures rebuilding a mesh that already
    // holds a sphere of the same size.
    MeshBuilder::Sphere(mesh);
    bench::AllocScope allocs(state);
    for (auto _ : state) {
        MeshBuilder::Sphere(mesh);
        benchmark::DoNotOptimize(mesh.vertexCount());
    }
}
BENCHMARK(BM_RebuildSphere);

}  // namespace

BENCHMARK_MAIN();
