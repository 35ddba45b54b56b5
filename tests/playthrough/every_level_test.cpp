// Every shipped level played through touches: a careful player wins all six in a row on the
// finish screen's play button, and a reckless one, who runs through danger phases (enemy bullets,
// hit effects) and empties every stack into minions, plays each level for a while, retrying after
// a failure. In both runs no pool definition ever grows: the scene's pool sizes hold for play.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "playthrough/playthrough_fixture.h"
#include "pooling/pooling_manager.h"

namespace {

using Corvane::Pooling::PoolingManager;
using playthrough::TouchPilot;

// The pool's list as made before the first frame, and the most objects taken at once per layer.
class PoolWatch {
public:
    PoolWatch() : pool_(PoolingManager::Instance()) {
        if (pool_)
            made_ = pool_->listPooledObjects.size();
    }
    bool ready() const { return pool_ && made_ > 0; }
    bool grew() const { return pool_->listPooledObjects.size() != made_; }
    void Note() {
        taken_.clear();
        for (const auto& ref : pool_->listPooledObjects)
            if (const engine::GameObject* go = ref.get(); go && go->activeInHierarchy())
                ++taken_[engine::LayerMask::LayerToName(go->layer())];
        for (const auto& [layer, n] : taken_)
            peak[layer] = std::max(peak[layer], n);
    }

    std::map<std::string, int> peak;

private:
    const PoolingManager* pool_;
    std::size_t made_ = 0;
    std::map<std::string, int> taken_;
};

class EveryLevel : public playthrough::Playthrough {};

TEST_F(EveryLevel, CarefulTouchesWinTheSixLevelsInARow) {
    Load();
    PoolWatch pool;
    ASSERT_TRUE(pool.ready());
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(pilot.Tap("ButtonPlay"));
        // The finish screen's button launches the next level a few frames after its click.
        for (int i = 0; i < 60 && pilot.LevelFinished(); ++i)
            Frames(1);
        ASSERT_FALSE(pilot.LevelFinished());
        ASSERT_EQ(Run()->GetCurrentLevel(), level);
        const double begun = engine::Time::timeAsDouble();
        const double until = begun + 300.0;
        while (!pilot.LevelFinished() && engine::Time::timeAsDouble() < until) {
            pilot.Step();
            ASSERT_FALSE(pool.grew()) << "a pool definition grew";
            pool.Note();
        }
        ASSERT_TRUE(pilot.LevelFinished()) << "not finished in 5 minutes of play";
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Stats_MaxFinishedLevel", 0), level) << "lost";
        RecordProperty("level_" + std::to_string(level) + "_game_s",
                       std::to_string(engine::Time::timeAsDouble() - begun));
        Frames(60);
    }
    // Careful play is never hit.
    EXPECT_EQ(tally().hitsOnPlayer, 0);
    for (const auto& [layer, n] : pool.peak)
        RecordProperty("peak_" + layer, n);
}

TEST_F(EveryLevel, RecklessPlayOfEachLevelNeverGrowsAPoolDefinition) {
    std::map<std::string, int> peak;
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        eng = std::make_unique<engine::Engine>();
        prefs = engine::Prefs::InMemory();
        engine::PlayerPrefs::SetStore(prefs.get());
        Load(level - 1);
        PoolWatch pool;
        ASSERT_TRUE(pool.ready());

        TouchPilot reckless(*eng, TouchPilot::Style::Reckless);
        ASSERT_TRUE(reckless.Tap("ButtonPlay"));
        const double until = engine::Time::timeAsDouble() + 90.0;
        while (engine::Time::timeAsDouble() < until) {
            if (reckless.LevelFinished()) {
                Frames(60);
                if (!reckless.Tap("ButtonRetry") && !reckless.Tap("ButtonPlay"))
                    break;
            }
            reckless.Step();
            ASSERT_FALSE(pool.grew()) << "a pool definition grew";
            pool.Note();
        }
        EXPECT_FALSE(log.Contains("Expand List"));
        for (const auto& [layer, n] : pool.peak)
            peak[layer] = std::max(peak[layer], n);
    }
    for (const auto& [layer, n] : peak)
        RecordProperty("peak_" + layer, n);
    // Every kind of pooled object was in use: the run did what the sizes are for.
    for (const char* layer : {"Minion", "VFX-MinionExplode", "VFX-PlayerBullet", "VFX-EnemyBullet",
                              "VFX-PlayerDamage", "VFX-EnemyExplode"})
        EXPECT_GT(peak[layer], 0) << layer;
}

}  // namespace
