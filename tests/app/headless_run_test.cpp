#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "paintline_paths.h"
#include "support/run_program.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::WriteFile;

using testing_support::CountOf;

// Compared character for character with the program's output, tags included, so it has to change
// together with the logged text.
const std::string kFirstInput =
    "<color='cyan'>Core GameMotor.OnGameGotFirstInputAfterGameStart</color>";

TEST(HeadlessRun, PressesInAScriptRaiseTheFirstInputOnce) {
    const std::string dir = MakeTempDir("paintline-run");
    const std::string script = dir + "/presses.txt";
    WriteFile(script,
              "# three presses once the entry scene has handed over (about 3.5 s); only the "
              "first counts until the next launch\n"
              "6.0 down 540 960\n6.1 up\n6.5 down 100 200\n6.7 up\n7.0 down 10 10\n7.0 up\n");
    auto r = RunProgram({"--headless", "--input-script", script, "--data-dir", dir + "/data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountOf(r.out, kFirstInput), 1) << r.out;
}

TEST(HeadlessRun, RunsItsFramesAndExitsCleanWithoutInput) {
    const std::string dir = MakeTempDir("paintline-run");
    auto r = RunProgram({"--headless", "--frames", "30", "--data-dir", dir + "/data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Guards the test above: the line must come from a press, not from merely starting up.
    EXPECT_EQ(CountOf(r.out, kFirstInput), 0) << r.out;
}

// A level whose chunk asset names no template is a fault a player can hit: it reaches the
// console at the shipping build's level, and the run goes on without the level.
TEST(HeadlessRun, ALevelChunkWithoutATemplateIsReportedAsAnError) {
    namespace fs = std::filesystem;
    const fs::path dir = MakeTempDir("paintline-chunkless");
    const fs::path content = dir / "content";
    fs::copy(fs::path(PAINTLINE_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    WriteFile(
        (content / "levels" / "level_01.json").string(),
        R"({ "asset": { "type": "Corvane.Game.LevelManagement.LevelDataSO", "fields": {} } })");
    // Long enough for the entry scene to hand over and the first level to be spawned.
    auto r = RunProgram({"--headless", "--seconds", "10", "--content", content.string(),
                         "--data-dir", (dir / "data").string(), "--log-level", "warning"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountOf(r.out, "[error] LEVEL-INIT: level chunk asset has no chunk template\n"), 1)
        << r.out;
}

}  // namespace

namespace {

// The window path runs on Mesa's software renderer without a display.
TEST(WindowedRun, OpensAnOffscreenWindowAndQuitsAfterItsFrames) {
    const std::string dir = MakeTempDir("paintline-window");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto r = RunProgram({"--frames", "20", "--data-dir", dir + "/data"});
    // Cleared before the checks, so later tests in this process do not start with the offscreen
    // driver.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("OpenGL: "), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(HeadlessRun, WritesScreenshotsThroughAnOffscreenContext) {
    const std::string dir = MakeTempDir("paintline-shots");
    auto r = RunProgram({"--headless", "--seconds", "2", "--screenshot", dir + "/shots",
                         "--data-dir", dir + "/data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    int pngs = 0;
    // directory_iterator throws when the folder is missing, so the run itself has to have created
    // it.
    for (const auto& e : std::filesystem::directory_iterator(dir + "/shots"))
        if (e.path().extension() == ".png")
            ++pngs;
    EXPECT_GE(pngs, 2) << "the first frame and one a second";
}

}  // namespace
