// The autoplay bot plays the shipped levels 1 to 6 in-process, as the program's
// `--headless --autoplay --levels 6 --seed S` does, and wins every one of them: the levels are
// finishable, and the run logs no error. The object pool is watched on every frame: its list
// never grows past what it made before the first frame (no definition expands); the peak of
// objects taken per layer is recorded with the test's results.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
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
    LogTally tally;

    std::size_t pooled = 0;           // objects the pool made before the first frame
    std::map<std::string, int> peak;  // most objects taken at once, per layer
    {
        app::HeadlessGame game(options);
        ASSERT_TRUE(game.Start()) << "exit " << game.exitCode();
        std::map<std::string, int> taken;
        // Six levels take the bot about 210 s of game time; a stuck bot ends the test.
        for (int frame = 0; frame < 60 * 60 * 20 && !game.done(); ++frame) {
            game.StepFrame();
            const PoolingManager* pool = PoolingManager::Instance();
            if (!pool || pool->listPooledObjects.empty())
                continue;
            if (pooled == 0)
                pooled = pool->listPooledObjects.size();
            ASSERT_EQ(pool->listPooledObjects.size(), pooled)
                << "a pool definition grew: " << tally.firstExpansion;
            taken.clear();
            for (const auto& ref : pool->listPooledObjects)
                if (const engine::GameObject* go = ref.get(); go && go->activeInHierarchy())
                    ++taken[engine::LayerMask::LayerToName(go->layer())];
            for (const auto& [layer, n] : taken)
                peak[layer] = std::max(peak[layer], n);
        }
        ASSERT_TRUE(game.done()) << "the bot did not finish six levels in 20 minutes of play";

        const auto& outcomes = game.outcomes();
        std::string played;  // "1 won, 2 failed, ..." for the failure message
        for (const auto& o : outcomes)
            played += std::to_string(o.level) + (o.won ? " won, " : " failed, ");
        ASSERT_EQ(outcomes.size(), 6u) << played;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(outcomes[i].level));
            EXPECT_EQ(outcomes[i].level, static_cast<int>(i) + 1);
            EXPECT_TRUE(outcomes[i].won);
            EXPECT_GT(outcomes[i].gameSeconds, 0.0);
        }
        EXPECT_EQ(game.Finish(), 0);
    }
    std::filesystem::remove_all(dir);

    EXPECT_GT(pooled, 0u) << "the game scene never made its pool";
    EXPECT_EQ(tally.expansions, 0);
    EXPECT_EQ(tally.errors, 0) << tally.firstError;
    for (const auto& [layer, n] : peak)
        RecordProperty("peak_" + layer, n);
    // The bot fights: its minions and shots used the pool.
    EXPECT_GT(peak["Minion"], 0);
    EXPECT_GT(peak["VFX-PlayerBullet"], 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayLevels, ::testing::Values(1, 2, 3));

}  // namespace
