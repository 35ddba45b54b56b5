// The game killed with SIGKILL at random (seeded) moments of a headless autoplay, ten times over
// one data directory. After each kill the store on disk is sound, holds at least what the killed
// run reported as finished, and the next run starts from exactly what it holds: the level after
// the highest finished one and the stored coin balance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/headless_game.h"
#include "framework/game/motor.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using sturdiness::ChildProcess;
using sturdiness::StoreProbe;

constexpr int kKills = 10;
constexpr std::uint32_t kMomentSeed = 20261223;

struct Stored {
    std::int64_t coins = 0;
    std::int64_t maxFinishedLevel = 0;
};

// Integrity and values of what the killed run left, read from a copy so the restarted game is
// the first to open (and recover) the real file.
Stored CheckStoreLeftBehind(const fs::path& data, const fs::path& scratch) {
    Stored s;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    if (!fs::exists(data / "prefs.db"))
        return s;  // killed before the store was opened: nothing was kept, nothing was lost
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = data / (std::string("prefs.db") + suffix);
        if (fs::exists(from))
            fs::copy_file(from, scratch / from.filename());
    }
    StoreProbe store(scratch / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    s.coins = store.Int("CoinsCount").value_or(0);
    s.maxFinishedLevel = store.Int("Stats_MaxFinishedLevel").value_or(0);
    return s;
}

// The highest level the killed run printed as won ("level 4 won ..."); those lines are flushed
// as they are written, so they survive the kill.
std::int64_t LastWonLevelPrinted(const fs::path& out) {
    std::istringstream lines(sturdiness::ReadBytes(out));
    std::int64_t last = 0;
    for (std::string line; std::getline(lines, line);) {
        int level = 0;
        char word[8] = {};
        if (std::sscanf(line.c_str(), "level %d %7s", &level, word) == 2 &&
            std::string(word) == "won")
            last = level;
    }
    return last;
}

TEST(Crash, AKilledRunLosesNothingItStoredAndTheNextRunStartsFromIt) {
    const fs::path dir = testing_support::MakeTempDir("paintline-crash");
    const fs::path data = dir / "data";
    std::mt19937 moments(kMomentSeed);
    // Boot takes a fraction of a second; a level a second or two in this build. The spread puts
    // kills in the boot, in play, at level ends and in the menus.
    std::uniform_int_distribution<int> delayMs(200, 5000);

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const std::string seed = std::to_string(kill + 1);
        const fs::path out = dir / ("run-" + seed + ".out");
        const int delay = delayMs(moments);
        {
            ChildProcess run(PAINTLINE_APP,
                             {"--headless", "--autoplay", "--levels", "1000", "--seed", seed,
                              "--data-dir", data.string(), "--log-level", "warning"},
                             out.string(), (dir / ("run-" + seed + ".err")).string());
            ASSERT_TRUE(run.started());
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            ASSERT_TRUE(run.Running()) << "the run ended before its kill at " << delay << " ms:\n"
                                       << sturdiness::ReadBytes(dir / ("run-" + seed + ".err"));
            run.Signal(SIGKILL);
            ASSERT_EQ(run.Wait(), 128 + SIGKILL);
        }

        const Stored stored = CheckStoreLeftBehind(data, dir / "copy");
        const std::int64_t printed = LastWonLevelPrinted(out);
        EXPECT_GE(stored.maxFinishedLevel, printed)
            << "a level the killed run reported as won is missing from the store";
        std::cout << "kill " << kill << " after " << delay << " ms: last level printed won "
                  << printed << ", stored level " << stored.maxFinishedLevel << " and "
                  << stored.coins << " coins\n";

        // The next run, in-process, so that what it starts from can be read off the game itself.
        app::Options options;
        options.autoplay = true;
        options.levels = 1;
        options.seed = static_cast<std::uint64_t>(kill + 101);
        options.dataDir = data.string();
        options.logLevel = "off";
        app::HeadlessGame next(options);
        ASSERT_TRUE(next.Start()) << next.exitCode();
        bool checked = false;
        while (!next.done()) {
            next.StepFrame();
            if (checked)
                continue;
            namespace Game = Corvane::Game;
            auto* motor = Corvane::Framework::Game::Motor::Instance();
            auto* manager =
                motor ? motor->LevelManager<Game::LevelManagement::LevelManager>() : nullptr;
            auto* inventory = motor ? motor->InventoryManager() : nullptr;
            auto* run = manager ? manager->datas.get() : nullptr;
            if (!run || !inventory || run->GetCurrentLevel() <= 0)
                continue;
            // The launch has read the store; the bot has not yet tapped play.
            EXPECT_EQ(run->GetCurrentLevel(), stored.maxFinishedLevel + 1);
            EXPECT_EQ(inventory->GetCoinsCount(), stored.coins);
            checked = true;
        }
        EXPECT_TRUE(checked) << "the next run never launched a level";
        ASSERT_FALSE(next.outcomes().empty());
        EXPECT_EQ(next.outcomes().front().level, stored.maxFinishedLevel + 1);
        next.Finish();
        EXPECT_TRUE(sturdiness::FilesStartingWith(data, "prefs.db.corrupt").empty())
            << "the store a kill left behind was taken for a damaged one";
    }
    fs::remove_all(dir);
}

}  // namespace
