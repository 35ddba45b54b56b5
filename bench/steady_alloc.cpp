// Heap allocations in steady play: the autoplay bot plays the heaviest shipped level headless,
// after a warm-up of one level, with the engine log filtered to warnings, and every operator new
// in 600 frames of that level is counted. The figure must be 0: plain, while the session is
// recorded (--record), and while that recording is played back (--replay).
//
// To find a source: run under gdb, break on SteadyFramesBegin, then on malloc, and take the
// backtraces (the first counted frame follows the marker).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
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
#include "game/level_management/level_manager.h"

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

// The level launched last is laid out (its spawn takes a few frames of play).
bool LevelLaid() {
    const auto* motor = Corvane::Framework::Game::Motor::Instance();
    const auto* levels =
        motor ? motor->LevelManager<Corvane::Game::LevelManagement::LevelManager>() : nullptr;
    return levels && levels->IsLevelLaid();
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
// Whole levels: the bot plays levels 1 to 10 from a fresh store, and every operator new from a
// level's first frame of play after its load to the level's end (its last frame, the finish,
// included) is counted. The load is the level's spawn, a few frames from its launch, and the
// frame after, in which what it spawned starts. The figure must be 0 for every level; a level
// that allocates is named with the frame (counted from its first frame of play) and the call
// sites, on stderr.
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
        std::string firstFault;
        while (!game.done()) {
            if (!Playing()) {
                game.StepFrame();
                continue;
            }
            const int level = static_cast<int>(game.outcomes().size()) + 1;
            // The load: the spawn's frames, then the one in which its objects start.
            int frame = 0;  // frames of the level's play, from 0, its first
            while (!game.done() && Playing() && !LevelLaid()) {
                game.StepFrame();
                ++frame;
            }
            game.StepFrame();
            ++frame;
            std::uint64_t allocs = 0;
            bench::TraceAllocations(true);
            while (!game.done() && Playing()) {
                bench::SetAllocationTag(frame);
                allocs += bench::CountAllocations([&] { game.StepFrame(); });
                ++frames;
                ++frame;
            }
            bench::TraceAllocations(false);
            total += allocs;
            if (allocs > worst) {
                worst = allocs;
                worstLevel = level;
            }
            if (allocs == 0)
                continue;
            const bench::AllocSite& first = bench::TracedAllocation(0);
            std::fprintf(stderr,
                         "level %d: %llu allocations in play (of %d frames), the first in frame "
                         "%lld; by call site:\n",
                         level, static_cast<unsigned long long>(allocs), frame,
                         static_cast<long long>(first.tag));
            for (std::size_t i = 0; i < bench::TracedAllocations(); ++i) {
                const bench::AllocSite& site = bench::TracedAllocation(i);
                std::fprintf(stderr, "  %llu from here, the first in frame %lld (%zu bytes):\n%s",
                             static_cast<unsigned long long>(site.count),
                             static_cast<long long>(site.tag), site.size,
                             bench::DescribeSite(site, "HeadlessGame::StepFrame").c_str());
            }
            if (firstFault.empty())
                firstFault = "level " + std::to_string(level) + " allocated in frame " +
                             std::to_string(first.tag) + " of its play";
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
            state.SkipWithError((firstFault + " (sites on stderr)").c_str());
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
