// HeadlessGame in-process: the boot through the entry scene, and a game scene that cannot be
// built behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/game_object.h"
#include "engine/device/publisher_sdk.h"
#include "engine/ui/text.h"
#include "framework/utility/scenes/entry_scene_loader.h"
#include "paintline_paths.h"
#include "support/run_program.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Keeps each run's stored data inside the test's own temporary folder and turns logging off.
app::Options QuietOptions(const std::string& dir) {
    app::Options o;
    o.dataDir = dir + "/data";
    o.logLevel = "off";
    return o;
}

TEST(EntryBoot, ShowsTheLoadingFooterThenHandsOverToTheGameScene) {
    app::HeadlessGame game(QuietOptions(MakeTempDir("paintline-boot")));
    ASSERT_TRUE(game.Start()) << game.exitCode();
    engine::Engine& eng = game.engine();
    ASSERT_NE(eng.Find("EntrySceneLoader"), nullptr);
    // GameMotor belongs to the game scene, so its absence now and its presence later mark the
    // handover.
    EXPECT_EQ(eng.Find("GameMotor"), nullptr);
    engine::GameObject* footerObject = eng.Find("Footer");
    ASSERT_NE(footerObject, nullptr);
    // Held as a Ref rather than a raw pointer because the footer goes away with the entry scene
    // while the loop below is still asking for it.
    const engine::Ref<engine::ui::Text> footer(footerObject->GetComponent<engine::ui::Text>());
    ASSERT_TRUE(footer);
    const auto* loader =
        eng.Find("EntrySceneLoader")
            ->GetComponent<Corvane::Framework::Utility::Scenes::EntrySceneLoader>();
    ASSERT_NE(loader, nullptr);
    // Logo in, load, pause, logo out after the SDK's ready call: the shipped timings, whatever
    // they are authored to.
    const double boot = engine::PublisherSdk::kReadyDelay + 2.0 * loader->fLogoFadeOutDuration +
                        loader->fWaitDurationAfterLoading;
    EXPECT_GT(loader->fLogoFadeOutDuration, 0.0f);

    std::vector<std::string> shown;
    int frames = 0;
    // The limit of 600 frames turns a boot that never hands over into a failure instead of a hang.
    for (; frames < 600 && !eng.Find("GameMotor"); ++frames) {
        game.StepFrame();
        if (const engine::ui::Text* t = footer.get())
            if (!t->text.empty() && (shown.empty() || shown.back() != t->text))
                shown.push_back(t->text);
    }
    ASSERT_NE(eng.Find("GameMotor"), nullptr) << "no game scene after " << frames << " frames";
    // The entry scene is gone with its loader: single mode.
    EXPECT_EQ(eng.Find("EntrySceneLoader"), nullptr);
    EXPECT_FALSE(footer);
    // The small allowance keeps frame stepping and rounding from failing a boot that took its full
    // time.
    EXPECT_GT(eng.time().time, boot - 0.05);

    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "0%");
    EXPECT_EQ(shown.back(), "READY");
    int last = -1;
    // The last text is READY and has no number, so the loop stops one short of it.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        ASSERT_EQ(shown[i].back(), '%') << shown[i];
        // stoi stops at the percent sign, so "0%" gives 0, which passes the first comparison
        // because last starts at -1. Repeated texts were dropped while recording, so each figure
        // must be strictly higher than the one before.
        const int percent = std::stoi(shown[i]);
        EXPECT_GT(percent, last);
        EXPECT_LT(percent, 90);
        last = percent;
    }
}

TEST(EntryBoot, AGameSceneThatCannotBeBuiltEndsTheRunAsBadContent) {
    const std::string dir = MakeTempDir("paintline-boot");
    const std::filesystem::path shipped(PAINTLINE_CONTENT_DIR);
    const std::string content = dir + "/content";
    // Creates the content folder along with scenes; copy_file does not create missing folders.
    std::filesystem::create_directories(content + "/scenes");
    std::filesystem::copy_file(shipped / "layers.json", content + "/layers.json");
    std::filesystem::copy_file(shipped / "scenes/entry.json", content + "/scenes/entry.json");
    // Layers and entry scene are the shipped ones, so the boot gets as far as loading this scene,
    // whose only component has an unknown type.
    WriteFile(
        content + "/scenes/game.json",
        R"({ "scene": [ { "name": "GameMotor", "components": [ { "type": "No.Such.Type" } ] } ] })");
    // No frame limit: the run ends because the boot failed, not because time ran out.
    auto r = RunProgram({"--headless", "--autoplay", "--data-dir", dir + "/data", "--content",
                         content, "--log-level", "off"});
    EXPECT_EQ(r.exitCode, 2);
    // The message must lead from the scene file to the object; the type is looked for separately,
    // which leaves the wording between them free.
    EXPECT_NE(r.err.find("paintline: scenes/game.json: GameMotor: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No.Such.Type"), std::string::npos) << r.err;
}

}  // namespace
