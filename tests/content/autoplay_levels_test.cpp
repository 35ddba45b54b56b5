// The autoplay bot plays the shipped levels in-process, as the program's
// `--headless --autoplay --levels N --seed S` does, and wins every one of them: levels 1 to 6 in
// a row, and every level on its own from the state a player arrives in. The levels are
// finishable, and the runs log no error. The object pool is watched on every frame: its list
// never grows past what it made before the first frame (no definition expands); the peak of
// objects taken per layer is recorded with the test's results.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "paintline_paths.h"
#include "pooling/pooling_manager.h"
#include "support/run_program.h"

namespace {

using Corvane::Pooling::PoolingManager;

// Counts log lines by kind without keeping them: a bot run writes many thousands of traces.
class LogTally {
public:
    LogTally() {
        id_ = engine::Log::AddListener([this](const engine::LogRecord& r) {
            const std::string_view text = r.text;
            if (text.find("Expand List") != std::string_view::npos && expansions++ == 0)
                firstExpansion = std::string(text);
            if (r.level >= engine::LogLevel::Error && errors++ == 0)
                firstError = std::string(text);
        });
    }
    ~LogTally() { engine::Log::RemoveListener(id_); }
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    int expansions = 0;
    std::string firstExpansion;
    int errors = 0;
    std::string firstError;

private:
    int id_;
};

// What a bot run did, watched frame by frame.
struct Watched {
    bool started = false;
    bool done = false;
    int exitCode = -1;
    std::vector<app::LevelOutcome> outcomes;
    std::size_t pooled = 0;           // objects the pool made before the first frame
    bool grew = false;                // the pool's list grew at some frame
    std::map<std::string, int> peak;  // most objects taken at once, per layer
    int expansions = 0;
    std::string firstExpansion;
    int errors = 0;
    std::string firstError;

    std::string Played() const {  // "1 won, 2 failed, ..." for failure messages
        std::string s;
        for (const auto& o : outcomes)
            s += std::to_string(o.level) + (o.won ? " won, " : " failed, ");
        return s;
    }
};

// Runs the bot headless until it is done or `maxFrames` have passed. The object pool is watched
// on every frame: its list never grows past what it made before the first frame.
Watched PlayWatched(const app::Options& options, int maxFrames) {
    Watched w;
    LogTally tally;
    {
        app::HeadlessGame game(options);
        w.started = game.Start();
        if (!w.started)
            return w;
        std::map<std::string, int> taken;
        for (int frame = 0; frame < maxFrames && !game.done(); ++frame) {
            game.StepFrame();
            const PoolingManager* pool = PoolingManager::Instance();
            if (!pool || pool->listPooledObjects.empty())
                continue;
            if (w.pooled == 0)
                w.pooled = pool->listPooledObjects.size();
            w.grew = w.grew || pool->listPooledObjects.size() != w.pooled;
            taken.clear();
            for (const auto& ref : pool->listPooledObjects)
                if (const engine::GameObject* go = ref.get(); go && go->activeInHierarchy())
                    ++taken[engine::LayerMask::LayerToName(go->layer())];
            for (const auto& [layer, n] : taken)
                w.peak[layer] = std::max(w.peak[layer], n);
        }
        w.done = game.done();
        w.outcomes = game.outcomes();
        w.exitCode = game.Finish();
    }
    w.expansions = tally.expansions;
    w.firstExpansion = tally.firstExpansion;
    w.errors = tally.errors;
    w.firstError = tally.firstError;
    return w;
}

class AutoplayLevels : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayLevels, TheBotWinsLevelsOneToSixAndNoPoolDefinitionGrows) {
    const std::string dir = testing_support::MakeTempDir("paintline-autoplay");
    ASSERT_FALSE(dir.empty());
    app::Options options;
    options.autoplay = true;
    options.levels = 6;
    options.seed = static_cast<std::uint64_t>(GetParam());
    options.dataDir = dir + "/data";
    options.logLevel = "off";
    // Six levels take the bot about 210 s of game time; a stuck bot ends the test.
    const Watched w = PlayWatched(options, 60 * 60 * 20);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(w.started) << "exit " << w.exitCode;
    ASSERT_TRUE(w.done) << "the bot did not finish six levels in 20 minutes of play";
    ASSERT_EQ(w.outcomes.size(), 6u) << w.Played();
    for (std::size_t i = 0; i < w.outcomes.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(w.outcomes[i].level));
        EXPECT_EQ(w.outcomes[i].level, static_cast<int>(i) + 1);
        EXPECT_TRUE(w.outcomes[i].won);
        EXPECT_GT(w.outcomes[i].gameSeconds, 0.0);
    }
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_GT(w.pooled, 0u) << "the game scene never made its pool";
    EXPECT_FALSE(w.grew) << "a pool definition grew: " << w.firstExpansion;
    EXPECT_EQ(w.expansions, 0);
    EXPECT_EQ(w.errors, 0) << w.firstError;
    for (const auto& [layer, n] : w.peak)
        RecordProperty("peak_" + layer, n);
    // The bot fights: its minions and shots used the pool.
    EXPECT_GT(w.peak.count("Minion") ? w.peak.at("Minion") : 0, 0);
    EXPECT_GT(w.peak.count("VFX-PlayerBullet") ? w.peak.at("VFX-PlayerBullet") : 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayLevels, ::testing::Values(1, 2, 3));

// Every shipped level on its own, one test each (they run in parallel), from the state a player
// arrives in: the levels before it won, no coins, and each upgrade at the level that
// ArrivalUpgradeLevel gives, which stays below what the bot has bought by then when it plays the
// levels in order (scripts/balance shows those figures). The bot wins the level, the first three
// without a failure, logs no error and no pool grows.
int ArrivalUpgradeLevel(int level) {
    return 1 + (level - 1) * 3 / 2;
}

int ShippedLevelCount() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(PAINTLINE_CONTENT_DIR) / "levels"))
        n += e.path().extension() == ".json";
    return n;
}

class EachLevel : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(EachLevel, TheBotWinsItFromItsArrivalState) {
    const auto [level, seed] = GetParam();
    if (level > ShippedLevelCount())
        GTEST_SKIP() << "no level " << level;
    const std::string dir = testing_support::MakeTempDir("paintline-level");
    ASSERT_FALSE(dir.empty());
    {
        std::filesystem::create_directories(dir + "/data");
        auto prefs = engine::Prefs::OpenFile(dir + "/data/prefs.db");
        prefs->SetInt("Stats_MaxFinishedLevel", level - 1);
        for (const char* key : {"PlayerMovementSpeedLevel", "PlayerCapacityLevel",
                                "PlayerDamagePowerLevel", "PlayerMinionPowerLevel"})
            prefs->SetInt(key, ArrivalUpgradeLevel(level));
    }
    app::Options options;
    options.autoplay = true;
    options.levels = 1;
    options.seed = static_cast<std::uint64_t>(seed);
    options.dataDir = dir + "/data";
    options.logLevel = "off";
    const Watched w = PlayWatched(options, 60 * 60 * 15);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(w.started) << "exit " << w.exitCode;
    ASSERT_TRUE(w.done) << "not won in 15 minutes of play: " << w.Played();
    ASSERT_FALSE(w.outcomes.empty());
    for (const auto& o : w.outcomes)
        EXPECT_EQ(o.level, level);
    EXPECT_TRUE(w.outcomes.back().won) << w.Played();
    if (level <= 3) {
        EXPECT_EQ(w.outcomes.size(), 1u) << "failed before the win: " << w.Played();
    }
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_FALSE(w.grew) << "a pool definition grew: " << w.firstExpansion;
    EXPECT_EQ(w.expansions, 0);
    EXPECT_EQ(w.errors, 0) << w.firstError;
    RecordProperty("failures", static_cast<int>(w.outcomes.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel,
                         ::testing::Combine(::testing::Range(1, 31), ::testing::Values(1, 2, 3)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
