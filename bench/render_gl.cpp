// The GL backend drawing a level-sized frame offscreen on the machine's GL (Mesa's software
// renderer here): about 300 meshes along a road, a liquid tower, particles and labels under fog
// and a sky, at the phone resolution 1080×1920 and at the window's 540×960.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gl/gl_backend.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/text_mesh.h"

using namespace engine;

namespace {

// The static opens the window on the first call only, so both resolutions share one context. A
// failed open is remembered too: later calls return null without trying again, so callers must
// test the result. The static keeps ownership of the window.
Window* SharedContext() {
    static std::unique_ptr<Window> window = [] {
        // The final 0 keeps a driver already set in the environment. The variable must be set
        // before the window opens to have any effect on it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig wc;
        wc.width = 64;
        wc.height = 64;
        wc.vsync = false;
        std::string error;
        auto w = Window::Open(wc, error);
        if (!w)
            std::fprintf(stderr, "render_gl: no OpenGL context: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

// `meshes` includes the road but not the towers: 300 gives one plane, 299 other primitives and
// then three more cylinders. Placement comes from loop indices alone, so both resolutions get the
// same layout.
void BuildLevel(Engine& eng, int meshes) {
    RenderWorld& world = RenderWorld::Of(eng);
    RenderSettings& rs = eng.Extension<RenderSettings>();
    const Color sky{0.55f, 0.75f, 0.95f, 1.0f};
    rs.skybox = std::make_shared<Material>("Skybox");
    rs.skybox->SetColor(Material::kTintColor, sky);
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = 20.0f;
    rs.fogEndDistance = 120.0f;
    // Fog and sky tint share one colour, so distant meshes fade towards the sky. The row reaches z
    // = 149.5 with the camera at z = -13, which puts its far end beyond the fog's end at 120.
    rs.fogColor = sky;
    GameObject* sun = eng.CreateGameObject("Sun");
    sun->transform()->SetLocalRotation(math::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<Light>();

    GameObject* camGo = eng.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetLocalPosition(Vector3(0, 13.5f, -13));
    camGo->transform()->LookAt(Vector3(0, 0, 10));
    camGo->AddComponent<Camera>();

    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere,
                                   PrimitiveType::Capsule, PrimitiveType::Cylinder};
    std::vector<std::shared_ptr<Material>> palette;
    for (int i = 0; i < 6; ++i) {
        auto m = std::make_shared<Material>("Standard");
        m->SetColor(Color(0.3f + 0.12f * static_cast<float>(i), 0.8f - 0.1f * static_cast<float>(i),
                          0.5f, 1.0f));
        palette.push_back(m);
    }
    GameObject* road = world.CreatePrimitive(PrimitiveType::Plane);
    road->transform()->SetLocalScale(Vector3(1.5f, 1, 16));
    road->transform()->SetLocalPosition(Vector3(0, -0.5f, 70));
    for (int i = 1; i < meshes; ++i) {
        GameObject* go = world.CreatePrimitive(kinds[i % 4]);
        // Seven columns span x = -6 to 6 and each mesh sits half a unit further along z: i = 10
        // gives 10 % 7 = 3, so x = 0 and z = 5.
        go->transform()->SetLocalPosition(
            Vector3(static_cast<float>(i % 7) * 2.0f - 6.0f, 0.0f, static_cast<float>(i) * 0.5f));
        // Neighbours differ in both shape and material, while the whole row shares six materials.
        // The pairing of shape and material repeats every 12 meshes.
        go->GetComponent<MeshRenderer>()->materials[0] = palette[static_cast<std::size_t>(i % 6)];
    }
    for (int t = 0; t < 3; ++t) {
        GameObject* tower = world.CreatePrimitive(PrimitiveType::Cylinder);
        tower->transform()->SetLocalPosition(Vector3(-4.0f + 4.0f * t, 3, 30 + 10.0f * t));
        tower->transform()->SetLocalScale(Vector3(2, 3, 2));
        Material* liquid = tower->GetComponent<MeshRenderer>()->material(0);
        liquid->SetColor(Material::kTintColor, Color(0.9f, 0.2f, 0.6f, 1));
        liquid->SetVector(Material::kPlanePosition, Vector4(0, 1.0f + t, 0, 0));
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* fx = eng.CreateGameObject("fx");
        fx->transform()->SetLocalPosition(Vector3(0, 1, static_cast<float>(i) * 10.0f));
        auto* ps = fx->AddComponent<ParticleSystem>();
        // At 30 particles a second living 1 s each, an emitter settles at about 30 live particles,
        // about 120 over the four. That takes a full lifetime to reach, so the caller must step
        // the engine before measuring.
        ps->rateOverTime = 30.0f;
        ps->startLifetime = 1.0f;
        ps->startSize = 0.4f;
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* go = eng.CreateGameObject("sign");
        go->transform()->SetLocalPosition(Vector3(0, 3, static_cast<float>(i) * 8.0f));
        go->AddComponent<TextMesh>()->SetText("WAIT FOR DANGER\nTO PASS");
    }
}

void BM_GlFrame(benchmark::State& state) {
    Log::SetConsole(false);
    if (!SharedContext()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto eng = std::make_unique<Engine>();
    eng->SetScreenSize(w, h);
    std::string error;
    auto backend = GlBackend::Create({}, error);
    if (!backend || !backend->RenderOffscreen(w, h)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Taken before the move below: moving the unique_ptr hands over ownership but leaves the
    // backend at the same address, so this reference still serves for Finish and the statistics.
    GlBackend& gl = *backend;
    RenderWorld::Of(*eng).SetBackend(std::move(backend));
    BuildLevel(*eng, 300);
    for (int i = 0; i < 120; ++i)  // buffers, caches and particle pools reach their steady size
        eng->Step();
    gl.Finish();
    const std::uint64_t steady = bench::CountAllocations([&] {
        for (int i = 0; i < 60; ++i)
            eng->Step();
    });
    gl.Finish();

    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        // The interval covers the whole engine step as well as the drawing, and the bookkeeping of
        // push_back falls outside it.
        const auto t0 = std::chrono::steady_clock::now();
        eng->Step();
        gl.Finish();  // the frame is done when the rasteriser is
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. Five
    // samples give index 2, the third smallest; four also give index 2, the upper of the two
    // middle ones.
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    const double median = ms[ms.size() / 2];
    const GlFrameStats& s = gl.lastFrame();
    state.counters["median_ms"] = median;
    // The budget is one frame at 60 Hz, about 16.67 ms, so a median of 8.33 ms reads as about 50.
    state.counters["budget_%"] = median / (1000.0 / 60.0) * 100.0;
    state.counters["allocs/frame"] = static_cast<double>(steady) / 60.0;
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = static_cast<double>(s.triangles);
    state.counters["particles"] = s.particles;
    state.counters["glyphs"] = s.glyphs;
    // The counters above have copied what they need from `s`. Neither `s` nor `gl` may be used
    // once the engine is gone.
    eng.reset();
}
BENCHMARK(BM_GlFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
