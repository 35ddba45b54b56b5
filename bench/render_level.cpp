// A rendered frame of the heaviest shipped level, offscreen on the machine's GL (Mesa's software
// renderer here) at the phone resolution 1080×1920 and at the window's 540×960. The level is the
// shipped one that spawns the most renderers; the bot plays it for a few seconds (road, towers
// filling, enemies, minions, paint, effects and the play view's UI), then the render step alone
// is timed on that frozen frame, finished on the GPU each time. Heap allocations are counted over
// steady rendered frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_world.h"
#include "framework/game/motor.h"

namespace {

constexpr int kShippedLevels = 6;
constexpr double kPlaySeconds = 4.0;

engine::Window* SharedContext() {
    static std::unique_ptr<engine::Window> window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowConfig wc;
        wc.width = 64;
        wc.height = 64;
        wc.vsync = false;
        std::string error;
        auto w = engine::Window::Open(wc, error);
        if (!w)
            std::fprintf(stderr, "render_level: no OpenGL context: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

std::string FreshDataDir(int level) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("paintline_render_level_" + std::to_string(level));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The run data picks the level after the highest finished one.
    engine::Prefs::Open(dir)->SetInt("Stats_MaxFinishedLevel", level - 1);
    return dir.string();
}

// A bot run of `level`, stepped until it has played for `seconds` (or the level ended).
std::unique_ptr<app::HeadlessGame> PlayLevel(int level, double seconds) {
    app::Options o;
    o.autoplay = true;
    o.levels = 1;
    o.seed = 1;
    o.logLevel = "off";
    o.dataDir = FreshDataDir(level);
    auto game = std::make_unique<app::HeadlessGame>(o);
    if (!game->Start())
        return nullptr;
    double playSince = -1.0;
    for (int frame = 0; frame < 60 * 120 && !game->done(); ++frame) {
        auto* motor = Corvane::Framework::Game::Motor::Instance();
        const double now = game->engine().time().time;
        if (motor && motor->IsGamePlaying() && playSince < 0.0)
            playSince = now;
        if (playSince >= 0.0 && now - playSince >= seconds)
            break;
        game->StepFrame();
    }
    return playSince >= 0.0 ? std::move(game) : nullptr;
}

// The shipped level whose play spawns the most renderers.
int HeaviestLevel(std::size_t& renderers) {
    static int best = 0;
    static std::size_t bestCount = 0;
    if (best == 0) {
        for (int level = 1; level <= kShippedLevels; ++level) {
            auto game = PlayLevel(level, 0.5);
            if (!game)
                continue;
            const std::size_t n = engine::RenderWorld::Of(game->engine()).renderers().size();
            if (n > bestCount)
                best = level, bestCount = n;
        }
    }
    renderers = bestCount;
    return best;
}

void BM_LevelFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    if (!SharedContext()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    std::size_t renderers = 0;
    const int level = HeaviestLevel(renderers);
    auto game = level ? PlayLevel(level, kPlaySeconds) : nullptr;
    if (!game) {
        state.SkipWithError("the shipped levels do not start");
        return;
    }
    engine::Engine& eng = game->engine();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    eng.SetScreenSize(w, h);
    std::string error;
    auto backend = engine::GlBackend::Create({}, error);
    if (!backend || !backend->RenderOffscreen(w, h)) {
        state.SkipWithError(error.empty() ? "no offscreen target" : error.c_str());
        return;
    }
    engine::GlBackend& gl = *backend;
    engine::UiOverlay overlay(eng);
    gl.SetOverlay(&overlay);
    engine::RenderWorld& world = engine::RenderWorld::Of(eng);
    world.SetBackend(std::move(backend));
    // Drawn play frames first: buffers and caches reach their steady size.
    for (int i = 0; i < 60; ++i)
        game->StepFrame();
    for (int i = 0; i < 30; ++i)
        world.RenderNow();
    gl.Finish();
    const std::uint64_t steady = bench::CountAllocations([&] {
        for (int i = 0; i < 60; ++i)
            world.RenderNow();
    });
    gl.Finish();

    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.RenderNow();
        gl.Finish();  // the frame is done when the rasteriser is
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    const double median = ms[ms.size() / 2];
    const engine::GlFrameStats& s = gl.lastFrame();
    state.counters["level"] = level;
    state.counters["renderers"] = static_cast<double>(renderers);
    state.counters["median_ms"] = median;
    state.counters["budget_%"] = median / (1000.0 / 60.0) * 100.0;
    state.counters["allocs/frame"] = static_cast<double>(steady) / 60.0;
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = static_cast<double>(s.triangles);
    state.counters["particles"] = s.particles;
    state.counters["glyphs"] = s.glyphs;
    state.counters["ui_quads"] = s.overlayQuads;
    // The engine owns the backend: it goes before the overlay it points at.
    game.reset();
}
BENCHMARK(BM_LevelFrame)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
