/*
 * Drives the engine's device extensions (publisher SDK, analytics log, social SDK, haptics), each
 * fetched from `eng` by type. Frames are stepped by hand, so delays and deferred work are measured
 * in engine frames, not wall time. Publisher notices flow into the analytics log, which the tests
 * read back as file lines or as in-memory records.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/device/analytics_log.h"
#include "engine/device/haptics.h"
#include "engine/device/publisher_sdk.h"
#include "engine/device/social_sdk.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"

namespace {

using testing_support::EngineTest;

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    // getline strips the newline, so a line's end can be compared directly; a file that can't be
    // opened gives an empty list.
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class DeviceTest : public EngineTest {
protected:
    std::string dir = testing_support::MakeTempDir("paintline-device");
};

TEST_F(DeviceTest, PublisherBecomesReadyOnceAfterItsDelay) {
    auto& sdk = eng->Extension<engine::PublisherSdk>();
    int readyCalls = 0;
    sdk.SetReadyListener([&] { ++readyCalls; });
    Frames(5);
    EXPECT_FALSE(sdk.IsReady()) << "never initialised";
    sdk.Initialize();
    int frames = 0;
    // The cap of 600 frames, 10 s at 60 per second, makes an SDK that never gets ready fail the
    // test instead of hanging it.
    while (!sdk.IsReady() && frames < 600) {
        eng->Step();
        ++frames;
    }
    EXPECT_TRUE(sdk.IsReady());
    // Readiness is seen only between whole frames, hence the slack of two.
    EXPECT_NEAR(frames / 60.0, engine::PublisherSdk::kReadyDelay, 2.0 / 60.0);
    Frames(30);
    EXPECT_EQ(readyCalls, 1);
    // A listener set after the fact hears at once.
    int late = 0;
    sdk.SetReadyListener([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(DeviceTest, NoticesAreJsonLinesWithTimeEventAndLevel) {
    const std::string path = dir + "/analytics.jsonl";
    ASSERT_TRUE(eng->Extension<engine::AnalyticsLog>().Open(path));
    auto& sdk = eng->Extension<engine::PublisherSdk>();
    sdk.NotifyLevelStart(3);
    sdk.NotifyLevelFail(3);
    sdk.NotifyLevelComplete(4, "custom text is dropped");
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> tails = {
        R"(","sdk":"publisher","event":"level_start","level":3})",
        R"(","sdk":"publisher","event":"level_fail","level":3})",
        R"(","sdk":"publisher","event":"level_complete","level":4})",
    };
    // The timestamp varies from run to run, so only its start and its closing Z are checked, with
    // the fixed tail compared exactly.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("{\"time\":\"20", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("Z\",\"sdk\""), std::string::npos) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(tails[i])) << lines[i];
    }
}

TEST_F(DeviceTest, AnUnwritableAnalyticsFileWarnsAndPlayGoesOn) {
    auto& analytics = eng->Extension<engine::AnalyticsLog>();
    EXPECT_FALSE(analytics.Open(dir + "/no/such/folder/analytics.jsonl"));
    EXPECT_TRUE(log.Contains("cannot write the analytics file"));
    // With no file open the notice still reaches the in-memory records.
    eng->Extension<engine::PublisherSdk>().NotifyLevelStart(1);
    ASSERT_EQ(analytics.records().size(), 1u);
    EXPECT_EQ(analytics.records()[0].event, "level_start");
}

TEST_F(DeviceTest, SocialInitialisesAtTheEndOfTheFrameAndCountsActivations) {
    auto& social = eng->Extension<engine::SocialSdk>();
    int done = 0;
    // Activating from inside the callback is allowed and counts as the first of the three
    // activations expected below.
    social.Initialize([&] {
        ++done;
        social.ActivateApp();
    });
    EXPECT_FALSE(social.IsInitialized());
    Frames(1);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(done, 1);
    social.Initialize([&] { ++done; });  // already initialised: ignored
    Frames(2);
    EXPECT_EQ(done, 1);
    social.ActivateApp();
    social.ActivateApp();
    EXPECT_EQ(social.activations(), 3);
}

TEST_F(DeviceTest, HapticsClampAndKeepRecentPulses) {
    struct Counting : engine::HapticsOutput {
        int played = 0;
        void Play(const engine::HapticPulse&) override { ++played; }
    } output;
    auto& haptics = eng->Extension<engine::Haptics>();
    haptics.SetOutput(&output);
    haptics.PlayEmphasis(1.5f, 0.15f);
    haptics.Vibrate();
    for (int i = 0; i < 100; ++i)
        haptics.PlayEmphasis(0.7f, -1.0f);
    // One emphasis, one vibration and 100 from the loop.
    EXPECT_EQ(haptics.count(), 102u);
    EXPECT_EQ(output.played, 102);
    EXPECT_FLOAT_EQ(haptics.Recent(0).amplitude, 0.7f);
    // The loop's frequency of -1 was raised to 0.
    EXPECT_FLOAT_EQ(haptics.Recent(0).frequency, 0.0f);
    // `output` is local while the engine outlives this body, so the pointer is detached first.
    haptics.SetOutput(nullptr);
}

}  // namespace
