// Resident memory over a long headless autoplay: 50 levels played by the bot, the resident set
// read from /proc after each finished level. Reports the peak, the figure after levels 10 and 50
// and the growth between them (which must stay under 1 MiB: nothing may pile up per level).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless_game.h"
#include "engine/core/log.h"

namespace {

constexpr int kLevels = 50;
constexpr int kFrom = 10;

// VmRSS of this process in MiB, 0 when /proc is not there.
double ResidentMib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_AutoplayResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("paintline-memory-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        app::Options options;
        options.autoplay = true;
        options.levels = kLevels;
        options.seed = 1;
        options.dataDir = dir.string();
        options.logLevel = "warning";
        double atFrom = 0.0;
        double atEnd = 0.0;
        {
            app::HeadlessGame game(options);
            engine::Log::SetConsole(false);
            if (!game.Start()) {
                state.SkipWithError("the game did not start");
                return;
            }
            std::size_t seen = 0;
            while (!game.done()) {
                game.StepFrame();
                if (game.outcomes().size() != seen) {
                    seen = game.outcomes().size();
                    if (static_cast<int>(seen) == kFrom)
                        atFrom = ResidentMib();
                    if (static_cast<int>(seen) == kLevels)
                        atEnd = ResidentMib();
                }
            }
            if (static_cast<int>(seen) < kLevels) {
                state.SkipWithError("the bot finished fewer than 50 levels");
                return;
            }
            state.counters["peak_rss_mib"] = app::PeakRssMib();
            game.Finish();
        }
        std::filesystem::remove_all(dir);
        state.counters["rss_level10_mib"] = atFrom;
        state.counters["rss_level50_mib"] = atEnd;
        state.counters["growth_10_50_mib"] = atEnd - atFrom;
    }
}
BENCHMARK(BM_AutoplayResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
