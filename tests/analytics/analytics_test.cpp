/*
 * Raises gameplay events, mostly through the level hub, and checks what reaches the publisher log,
 * the social SDK and the haptics device. The publisher tests start with Build, which also launches
 * a game, and MakeSdkReady has to run before any event they expect to find recorded. The social
 * and haptics tests need only BuildScene and add their own component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_social.h"
#include "analytics/analytics_veyra.h"
#include "engine/device/analytics_log.h"
#include "engine/device/haptics.h"
#include "engine/device/publisher_sdk.h"
#include "engine/device/social_sdk.h"
#include "game/utility/auxiliary/haptics_helper.h"
#include "support/game_fixture.h"

namespace {

using Corvane::Analytics::AnalyticsSocial;
using Corvane::Analytics::AnalyticsVeyra;
using Corvane::Game::Utility::Auxiliary::HapticsHelper;

class AnalyticsTest : public testing_support::GameTest {
protected:
    void Build() {
        BuildScene();  // motor, statistics, level manager with hub and run data
        veyra = eng->CreateGameObject("Analytics")->AddComponent<AnalyticsVeyra>();
        motor->LaunchNewGame(false);
    }
    void MakeSdkReady() {
        auto& sdk = eng->Extension<engine::PublisherSdk>();
        sdk.Initialize();
        // Bounded at 120 frames, so an SDK that never gets ready fails the assertion instead of
        // hanging. The ASSERT leaves only this helper; the calling test would still go on.
        for (int i = 0; i < 120 && !sdk.IsReady(); ++i)
            eng->Step();
        ASSERT_TRUE(sdk.IsReady());
    }
    // Press and release each get a frame of their own, so the game sees both.
    void FirstPress() {
        eng->input().Down(0, {10, 10});
        Frames(1);
        eng->input().Up(0);
        Frames(1);
    }
    // The publisher's level notices in order, as "event level".
    std::vector<std::string> Notices() {
        std::vector<std::string> out;
        // Records of other SDKs and records without a level are skipped, and the level is tested
        // before it is dereferenced. A publisher level_fail for level 3 becomes "level_fail 3".
        for (const auto& r : eng->Extension<engine::AnalyticsLog>().records())
            if (r.sdk == "publisher" && r.level)
                out.push_back(r.event + " " + std::to_string(*r.level));
        return out;
    }

    AnalyticsVeyra* veyra = nullptr;
};

TEST_F(AnalyticsTest, StartThenFailCarryTheSameLevel) {
    Build();
    MakeSdkReady();
    // Read before the press, so both expected notices are built from the number held when play
    // starts.
    const int level = levelManager->datas->nLevelNumber;
    FirstPress();
    levelManager->eventsManager->FailLevel(level);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"level_start " + std::to_string(level),
                                                   "level_fail " + std::to_string(level)}));
    EXPECT_TRUE(log.Contains("<color='blue'>Veyra -> OnStartGame</color>"));
    EXPECT_TRUE(log.Contains("<color='orange'>Veyra -> OnLevelFailed</color>"));

    // A different number tells this notice apart from the two before it: with level 4, the last
    // entry must be "level_complete 5".
    levelManager->eventsManager->CompleteLevel(level + 1);
    EXPECT_EQ(Notices().back(), "level_complete " + std::to_string(level + 1));
    EXPECT_TRUE(log.Contains("<color='green'>Veyra -> AfterLevelComplete</color>"));
}

TEST_F(AnalyticsTest, EventsBeforeTheSdkIsReadyAreLost) {
    Build();
    FirstPress();
    levelManager->eventsManager->CompleteLevel(1);
    // Ready only after both events, so a bridge that queued them and sent them later would fail
    // here. Its log lines must be absent too.
    MakeSdkReady();
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(log.Contains("Veyra ->"));
}

TEST_F(AnalyticsTest, ADisabledBridgeReportsNothing) {
    Build();
    MakeSdkReady();
    // Switched off after the SDK is ready, so a missing SDK cannot explain the silence.
    veyra->SetEnabled(false);
    FirstPress();
    levelManager->eventsManager->FailLevel(1);
    EXPECT_TRUE(Notices().empty());
    veyra->SetEnabled(true);
    levelManager->eventsManager->FailLevel(1);
    // Exactly one entry: the events missed while disabled are not replayed, and enabling again
    // does not report an event twice.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"level_fail 1"}));
}

TEST_F(AnalyticsTest, SocialActivatesOnStartAndOnEveryResume) {
    BuildScene();
    eng->CreateGameObject("Social")->AddComponent<AnalyticsSocial>();
    auto& social = eng->Extension<engine::SocialSdk>();
    Frames(1);  // first frame: initialise; the SDK calls back at the end of the frame
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(social.activations(), 1);
    for (int i = 0; i < 3; ++i) {
        eng->SetApplicationPaused(true);
        Frames(1);
        eng->SetApplicationPaused(false);
        Frames(1);
    }
    // One activation from the start plus three resumes makes 4; a pause by itself must add none.
    EXPECT_EQ(social.activations(), 4);
}

TEST_F(AnalyticsTest, HapticsFollowTheGameplayEvents) {
    BuildScene();
    eng->CreateGameObject("Haptics")->AddComponent<HapticsHelper>();
    Frames(1);
    auto& haptics = eng->Extension<engine::Haptics>();
    auto* hub = levelManager->eventsManager;
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing; their
        // `auto&` is deduced from this signature.
        void (*raise)(Corvane::Game::LevelManagement::EventsManager&);
        float amplitude;
    };
    const std::vector<Case> cases = {
        {"damage",
         [](auto& h) {
             h.PlayerGotDamageAtPoint(nullptr, {1, 2, 3});
         },
         0.7f},
        {"collectible", [](auto& h) { h.CollectibleGrabbed(nullptr); }, 0.7f},
        {"shot", [](auto& h) { h.PlayerFiredShot(nullptr); }, 1.0f},
        {"speed upgrade", [](auto& h) { h.PlayerMovementSpeedUpgrade(2, 1200); }, 1.0f},
        {"minion upgrade", [](auto& h) { h.PlayerMinionPowerUpgrade(2, 1200); }, 1.0f},
        {"production unit", [](auto& h) { h.PlayerInteractsWithsProductionUnit(nullptr); }, 1.0f},
    };
    for (const auto& c : cases) {
        const auto before = haptics.count();
        c.raise(*hub);
        // Checked with ASSERT because without a new pulse Recent(0) would still describe an
        // earlier one. The exact count also catches an event that pulses twice.
        ASSERT_EQ(haptics.count(), before + 1) << c.name;
        EXPECT_FLOAT_EQ(haptics.Recent(0).amplitude, c.amplitude) << c.name;
        EXPECT_FLOAT_EQ(haptics.Recent(0).frequency, 0.15f) << c.name;
    }
    const auto before = haptics.count();
    // Called directly, not through the hub, and expected to add two pulses.
    HapticsHelper::LevelSuccess();
    EXPECT_EQ(haptics.count(), before + 2);
}

}  // namespace
