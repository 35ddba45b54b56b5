/*
 * Runs the whole program for a short while, headless or in an offscreen window, and checks how it
 * ends and what it leaves behind. Each test gives the run a data folder in its own temporary
 * directory, so stored state does not pass from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
