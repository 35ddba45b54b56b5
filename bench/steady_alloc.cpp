// Heap allocations in steady play: the autoplay bot plays the heaviest shipped level headless,
// after a warm-up of one level, with the engine log filtered to warnings, and every operator new
// in 600 frames of that level is counted. The figure must be 0: plain, while the session is
// recorded (--record), and while that recording is played back (--replay).
//
// To find a source: run under gdb, break on SteadyFramesBegin, then on malloc, and take the
// backtraces (the first counted frame follows the marker).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/headless_game.h"
#include "bench/alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "framework/game/motor.h"
#include "framework/storage/player_stats_manager.h"

namespace {

// The heaviest shipped level by bench_game_frame's figures (most towers, enemies and path).
constexpr int kHeaviestLevel = 6;
constexpr int kCountedFrames = 600;

// Breakpoint anchor for hunting allocations; kept out of line.
[[gnu::noipa]] void SteadyFramesBegin() {
    asm volatile("");
}

std::string FreshDataDir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("paintline-steady-alloc-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Progress stored so the run starts one level before the measured one: that level is the
// warm-up, the next is the heaviest.
void StoreProgress(const std::string& dir, int finished) {
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(dir);
    prefs->SetInt(Corvane::Framework::Storage::PlayerStatsManager::strKeyMaxFinishedLevel,
                  finished);
    prefs->SetInt(
        std::string(Corvane::Framework::Storage::PlayerStatsManager::strKeyLastFinishedLevel),
        finished);
}

bool Playing() {
    const auto* motor = Corvane::Framework::Game::Motor::Instance();
    return motor && motor->IsGamePlaying();
}

enum Mode { kPlain, kRecorded, kReplayed };

// Autoplay, recorded with kRecorded; kReplayed records first, then counts the replay.
void BM_SteadyPlayAllocations(benchmark::State& state) {
    const auto mode = static_cast<Mode>(state.range(0));
    for (auto _ : state) {
        const std::string dir = FreshDataDir();
        const std::string recording = dir + "/session.replay";
        StoreProgress(dir, kHeaviestLevel - 2);
        app::Options options;
        options.autoplay = true;
        options.levels = 50;
        options.seed = 1;
        options.dataDir = dir;
        options.logLevel = "warning";
        if (mode != kPlain)
            options.recordFile = recording;
        if (mode == kReplayed) {
            // Far enough past the measured frames; then the same frames again from the file.
            app::HeadlessGame recorded(options);
            engine::Log::SetConsole(false);
            if (!recorded.Start()) {
                state.SkipWithError("the recorded game did not start");
                return;
            }
            while (!recorded.done() && recorded.outcomes().size() < 2)
                recorded.StepFrame();
            recorded.Finish();
            options = app::Options{};
            options.headless = true;
            options.replayFile = recording;
            options.dataDir = dir + "/replay";
            options.logLevel = "warning";
        }
        app::HeadlessGame game(options);
        engine::Log::SetConsole(false);
        if (!game.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Warm-up: the level before the heaviest, played to its end.
        int guard = 0;
        while (!game.done() && game.outcomes().empty() && ++guard < 200000)
            game.StepFrame();
        const int warmupLevel = game.outcomes().empty() ? 0 : game.outcomes().front().level;
        while (!game.done() && !Playing() && ++guard < 200000)
            game.StepFrame();
        if (game.done() || !Playing()) {
            state.SkipWithError("the bot did not reach the measured level");
            return;
        }
        // Past the level's first frames: its spawn and the first shots fill the pools.
        for (int i = 0; i < 60; ++i)
            game.StepFrame();
        SteadyFramesBegin();
        int frames = 0;
        const std::uint64_t allocs = bench::CountAllocations([&] {
            for (; frames < kCountedFrames && Playing() && !game.done(); ++frames)
                game.StepFrame();
        });
        const std::size_t finishedBefore = game.outcomes().size();
        game.Finish();
        std::filesystem::remove_all(dir);
        state.counters["allocs"] = static_cast<double>(allocs);
        state.counters["frames"] = frames;
        state.counters["warmup_level"] = warmupLevel;
        state.counters["level"] = kHeaviestLevel;
        state.counters["levels_done"] = static_cast<double>(finishedBefore);
        if (frames < kCountedFrames)
            state.SkipWithError("the level ended before 600 frames were counted");
        else if (allocs > 0)
            state.SkipWithError("steady play allocated");
    }
}
// Whole levels: the bot plays levels 1 to 10 from a fresh store, and every operator new from the
// second frame of each level's play to its end is counted (the first frame of a level builds
// it). The figure must be 0 for every level.
constexpr int kWholeLevels = 10;

void BM_WholeLevelAllocations(benchmark::State& state) {
    for (auto _ : state) {
        const std::string dir = FreshDataDir();
        app::Options options;
        options.autoplay = true;
        options.levels = kWholeLevels;
        options.seed = 1;
        options.dataDir = dir;
        options.logLevel = "warning";
        app::HeadlessGame game(options);
        engine::Log::SetConsole(false);
        if (!game.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        std::uint64_t total = 0;
        std::uint64_t worst = 0;
        int worstLevel = 0;
        int frames = 0;
        while (!game.done()) {
            if (!Playing()) {
                game.StepFrame();
                continue;
            }
            const int level = static_cast<int>(game.outcomes().size()) + 1;
            game.StepFrame();  // the level's first frame
            std::uint64_t allocs = 0;
            while (!game.done() && Playing()) {
                allocs += bench::CountAllocations([&] { game.StepFrame(); });
                ++frames;
            }
            total += allocs;
            if (allocs > worst) {
                worst = allocs;
                worstLevel = level;
            }
            if (allocs > 0)
                std::fprintf(stderr, "level %d: %llu allocations in play\n", level,
                             static_cast<unsigned long long>(allocs));
        }
        const std::size_t levels = game.outcomes().size();
        game.Finish();
        std::filesystem::remove_all(dir);
        state.counters["allocs"] = static_cast<double>(total);
        state.counters["worst_level"] = worstLevel;
        state.counters["frames"] = frames;
        state.counters["levels"] = static_cast<double>(levels);
        if (levels < kWholeLevels)
            state.SkipWithError("the bot did not finish 10 levels");
        else if (total > 0)
            state.SkipWithError("levels allocated in play");
    }
}
BENCHMARK(BM_WholeLevelAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SteadyPlayAllocations)
    ->ArgName("plain0_recorded1_replayed2")
    ->Arg(kPlain)
    ->Arg(kRecorded)
    ->Arg(kReplayed)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
