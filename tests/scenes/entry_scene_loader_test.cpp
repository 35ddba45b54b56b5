// The entry scene's boot: the SDK's ready call, the logo fade, the footer percentages and the
// finished message (never "90%"), the held game scene and the input-required mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/device/publisher_sdk.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine_content/content_fixture.h"
#include "framework/utility/scenes/entry_scene_loader.h"
#include "support/engine_fixture.h"

namespace {

using Corvane::Framework::Utility::Scenes::EntrySceneLoader;

// The fixture writes this text into the loader's JSON and then compares the footer with it, so it
// must not look like a percentage: every earlier footer text is parsed as a number followed by
// "%".
constexpr const char* kMessage = "TAP TO PLAY";

// These values go into the entry scene as JSON. Tests override single fields with designated
// initialisers, as in Boot({.requireInput = true}), and keep the defaults for the rest.
struct EntryOptions {
    std::string scene = "scenes/game.json";
    bool requireInput = false;
    float wait = 1.0f;
    float fade = 1.0f;
};

class EntryTest : public ctest::ContentTest {
protected:
    EntryTest() {
        // Twelve objects, G0 to G11, combined with one step per frame below, stretch the load over
        // many frames. The percentage test needs that, as it expects at least ten different footer
        // texts.
        std::string game = R"({"scene": [)";
        for (int i = 0; i < 12; ++i)
            game += (i ? ", " : "") + std::string(R"({"name": "G)") + std::to_string(i) + "\"}";
        Write("scenes/game.json", game + "]}");
        engine::SceneManager::Of(*eng).stepsPerFrame = 1;
    }

    void Boot(const EntryOptions& o) {
        // The raw string is closed and reopened around each spliced value. The flag is spelled out
        // as true or false because JSON takes no 1 or 0 for a boolean, while std::to_string(1.0f)
        // gives "1.000000", which is a valid JSON number. The "@" references at the end tie the
        // loader to the "@id" names given above them.
        Write("scenes/entry.json", R"({"scene": [
  {"name": "Background", "components": [{"type": "engine.ui.Image", "@id": "bg"}]},
  {"name": "Logo", "@id": "logo", "components": [{"type": "engine.ui.Image"}]},
  {"name": "Footer", "components": [{"type": "engine.ui.Text", "@id": "footer"}]},
  {"name": "Loader", "components": [{"type": "Corvane.Framework.Utility.Scenes.EntrySceneLoader",
    "fields": {"strSceneNameToLoad": ")" +
                                       o.scene + R"(",
      "strLoadingFinishedMessage": ")" +
                                       kMessage + R"(",
      "colBackground": "#336699", "colFooterNotificationText": [1, 0, 0, 1],
      "bRequireUserInputAfterLoading": )" +
                                       (o.requireInput ? "true" : "false") + R"(,
      "fWaitDurationAfterLoading": )" + std::to_string(o.wait) +
                                       R"(,
      "fLogoFadeOutDuration": )" + std::to_string(o.fade) +
                                       R"(,
      "imgBackground": "@bg", "trLogo": "@logo", "textFooterNotification": "@footer"}}]}
]})");
        ASSERT_TRUE(engine::SceneManager::Of(*eng).LoadScene("scenes/entry.json"));
        // The lookups come after the load because the objects exist only from then on. The
        // pointers are good only while the entry scene is in.
        loader = eng->Find("Loader")->GetComponent<EntrySceneLoader>();
        logo = eng->Find("Logo")->GetComponent<engine::ui::Image>();
        footer = eng->Find("Footer")->GetComponent<engine::ui::Text>();
        background = eng->Find("Background")->GetComponent<engine::ui::Image>();
    }

    // InEntry and InGame are not opposites: while the scenes are being swapped both can be false.
    // InGame asks for the first and the last object, so a half-built game scene does not count.
    bool InEntry() const { return eng->Find("Loader") && !eng->Find("G0"); }
    bool InGame() const { return !eng->Find("Loader") && eng->Find("G0") && eng->Find("G11"); }

    // Steps until the footer shows the message, recording each frame's footer text change.
    int RunToMessage(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            eng->Step();
            ++frame;
            // This check has to come before the footer is read, since the footer component goes
            // away with the entry scene.
            if (!InEntry())
                return -1;
            // Only a changed text is recorded, so neighbouring entries always differ and the
            // percentage test can ask for strictly rising numbers. The message itself is recorded
            // too, before the return below, and so ends the list.
            if (!footer->text.empty() && (texts.empty() || texts.back() != footer->text))
                texts.push_back(footer->text);
            if (footer->text == kMessage)
                return frame;
        }
        return -1;
    }
    // Steps until the game scene is in; the frame it arrived, or -1.
    int RunToGame(int limit) {
        // The frame counter carries on from RunToMessage, so subtracting one result from the other
        // gives the number of frames between the message and the switch.
        for (int i = 0; i < limit; ++i) {
            eng->Step();
            ++frame;
            if (InGame())
                return frame;
        }
        return -1;
    }

    testing_support::LogCapture log;
    EntrySceneLoader* loader = nullptr;
    engine::ui::Image* logo = nullptr;
    engine::ui::Text* footer = nullptr;
    engine::ui::Image* background = nullptr;
    std::vector<std::string> texts;
    // Counts the frames stepped so far for the two Run helpers. A test that calls Step() itself
    // between them must add its own frames, or the differences come out short.
    int frame = 0;
};

TEST_F(EntryTest, WaitsForTheSdkThenFadesTheLogoIn) {
    Boot({});
    // The logo starts fully shown and is still so after 10 frames (a sixth of a second at 60
    // frames a second). It drops towards zero only once the SDK is ready, at about frame 15.
    EXPECT_EQ(logo->alpha(), 1.0f);
    // The SDK is ready a quarter second after initialisation.
    for (int i = 0; i < 10; ++i)
        eng->Step();
    EXPECT_EQ(logo->alpha(), 1.0f);
    EXPECT_EQ(loader->loadOperation(), nullptr);
    for (int i = 0; i < 10; ++i)
        eng->Step();
    EXPECT_TRUE(engine::PublisherSdk::Current().IsReady());
    // At frame 20 the one-second fade has run for about 5 of its 60 frames, so the logo is visible
    // but far below half.
    EXPECT_GT(logo->alpha(), 0.0f);
    EXPECT_LT(logo->alpha(), 0.5f);
    // 0x33, 0x66 and 0x99 are 51, 102 and 153, which divided by 255 give 0.2, 0.4 and 0.6; the
    // alpha left out of the string becomes 1.
    EXPECT_EQ(background->color, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(footer->color, engine::Color(1, 0, 0, 1));
    // Loading starts after the one-second fade-in, with the logo fully shown.
    for (int i = 0; i < 55; ++i)
        eng->Step();
    // Frame 75 is 1.25 seconds in: a quarter second for the SDK and one second of fade. The load
    // is not yet started there, but is by frame 85.
    EXPECT_EQ(loader->loadOperation(), nullptr);
    EXPECT_TRUE(footer->text.empty());
    for (int i = 0; i < 10; ++i)
        eng->Step();
    EXPECT_NE(loader->loadOperation(), nullptr);
    EXPECT_EQ(logo->alpha(), 1.0f);
}

TEST_F(EntryTest, FooterCountsUpInWholePercentsAndNeverShowsNinety) {
    Boot({});
    ASSERT_GT(RunToMessage(), 0);
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts.front(), "0%");
    // Starting at -1 lets the first text, "0%", pass the strictly rising check.
    int last = -1;
    // The last entry is left out because it is the message, which std::stoi could not parse.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        const std::string& t = texts[i];
        ASSERT_EQ(t.back(), '%') << t;
        const int n = std::stoi(t.substr(0, t.size() - 1));
        EXPECT_GT(n, last) << t;
        EXPECT_LT(n, 90) << t;
        last = n;
    }
    EXPECT_EQ(texts.back(), kMessage);
    for (const std::string& t : texts)
        EXPECT_NE(t, "90%");
    // The message shows the frame the load reached its held point.
    EXPECT_EQ(loader->loadOperation()->progress(), engine::SceneLoadOperation::kHeldProgress);
}

// The component's defaults, and short timings as a phone boot is authored.
struct Timing {
    float wait, fade;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Timing.
void PrintTo(const Timing& t, std::ostream* os) {
    *os << "wait " << t.wait << " s, fade " << t.fade << " s";
}
class EntryTimingTest : public EntryTest, public testing::WithParamInterface<Timing> {};

TEST_P(EntryTimingTest, HoldsTheGameSceneForThePauseAndTheFadeOutThenSwitches) {
    const Timing t = GetParam();
    Boot({.wait = t.wait, .fade = t.fade});
    const int loaded = RunToMessage();
    ASSERT_GT(loaded, 0);
    // Seconds become frames at 60 a second: (1 + 1) * 60 is 120, so the loop below holds for 117
    // frames and leaves the last three to RunToGame.
    const float expected = (t.wait + t.fade) * 60.0f;
    // The pause, then the fade-out: held all along.
    for (int i = 0; i < static_cast<int>(expected) - 3; ++i) {
        eng->Step();
        ++frame;
        ASSERT_TRUE(InEntry()) << "frame " << frame;
    }
    // For the 0.4 second fade, 24 frames long, three frames before the end is an eighth of the
    // fade left, so 0.3 allows for the two-frame tolerance used below.
    EXPECT_LT(logo->alpha(), 0.3f);
    const int switched = RunToGame(30);
    ASSERT_GT(switched, 0);
    EXPECT_NEAR(switched - loaded, expected, 2);
    EXPECT_EQ(engine::SceneManager::Of(*eng).currentScene(), "scenes/game.json");
    // Twelve roots means just the game scene's own objects, with nothing of the entry scene left
    // behind.
    EXPECT_EQ(eng->roots().size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(Timings, EntryTimingTest,
                         testing::Values(Timing{1.0f, 1.0f}, Timing{0.3f, 0.4f}));

TEST_F(EntryTest, InputRequiredWaitsForATouchThenSwitchesOneSecondLaterWithoutAFade) {
    Boot({.requireInput = true});
    const int loaded = RunToMessage();
    ASSERT_GT(loaded, 0);
    // Five seconds is well over the two seconds of pause and fade, so a switch that did not wait
    // for input would show up here.
    for (int i = 0; i < 300; ++i)
        eng->Step();
    frame += 300;
    EXPECT_TRUE(InEntry());
    EXPECT_EQ(logo->alpha(), 1.0f);
    EXPECT_EQ(footer->text, kMessage);

    eng->input().Down(0, engine::Vector2(100, 100));
    // The touch is set between frames, so the next frame is the first that can see it.
    const int touched = frame + 1;
    const int switched = RunToGame(100);
    ASSERT_GT(switched, 0);
    EXPECT_NEAR(switched - touched, 60, 2);
}

TEST_F(EntryTest, AFingerAlreadyDownWhenLoadingCompletesSwitchesOneSecondLater) {
    Boot({.requireInput = true});
    // The finger goes down before the first frame and is never lifted, so no new press arrives
    // after loading. The second is therefore counted from the message frame.
    eng->input().Down(0, engine::Vector2(100, 100));
    const int loaded = RunToMessage();
    ASSERT_GT(loaded, 0);
    const int switched = RunToGame(100);
    ASSERT_GT(switched, 0);
    EXPECT_NEAR(switched - loaded, 60, 2);
}

TEST_F(EntryTest, TheFadeIgnoresTheTimeScaleButTheWaitAfterItDoesNot) {
    Boot({});
    // Twenty frames take the boot past the SDK's quarter second and into the fade before time is
    // stopped.
    for (int i = 0; i < 20; ++i)
        eng->Step();
    ASSERT_TRUE(engine::PublisherSdk::Current().IsReady());
    engine::Time::SetTimeScale(0.0f);
    // Two seconds of frames at scale zero complete the one-second fade, yet no load starts,
    // because what follows the fade runs on scaled time.
    for (int i = 0; i < 120; ++i)
        eng->Step();
    EXPECT_EQ(logo->alpha(), 1.0f);
    EXPECT_EQ(loader->loadOperation(), nullptr);
    engine::Time::SetTimeScale(1.0f);
    for (int i = 0; i < 70; ++i)
        eng->Step();
    EXPECT_NE(loader->loadOperation(), nullptr);
}

TEST_F(EntryTest, AnEmptySceneNameStaysOnTheEntryScreenWithTheLogoHidden) {
    Boot({.scene = ""});
    // A normal boot has a load operation by frame 85, so after 400 frames a null one cannot be a
    // load that is merely not due yet.
    for (int i = 0; i < 400; ++i)
        eng->Step();
    EXPECT_TRUE(InEntry());
    EXPECT_EQ(logo->alpha(), 0.0f);
    EXPECT_EQ(loader->loadOperation(), nullptr);
    EXPECT_TRUE(footer->text.empty());
    EXPECT_EQ(engine::SceneManager::Of(*eng).pendingCount(), 0u);
}

TEST_F(EntryTest, ABrokenGameSceneKeepsTheEntryScreenAndLogsTheFile) {
    // The file is valid JSON and its first object is fine, so the failure comes from the layer of
    // the second one, which the log line must name.
    Write("scenes/broken.json", R"({"scene": [{"name": "A"}, {"name": "B", "layer": "Lava"}]})");
    Boot({.scene = "scenes/broken.json"});
    // Here -1 means that the frame limit ran out; the next line rules out the other cause, that
    // the entry scene was left.
    EXPECT_EQ(RunToMessage(), -1);
    EXPECT_TRUE(InEntry());
    ASSERT_NE(loader->loadOperation(), nullptr);
    EXPECT_TRUE(loader->loadOperation()->failed());
    EXPECT_NE(footer->text, kMessage);
    EXPECT_TRUE(log.Contains("scenes/broken.json: B: layer: unknown layer \"Lava\""));
}

}  // namespace
