// A short session in a real window on a virtual X display (Xvfb): boot, tap play, lose and
// regain focus, resume from the pause screen, pause again and leave for the main screen, open and
// close the settings, then close the window the way a window manager asks. The program must exit 0
// with the stored progress intact and the setting kept, and the window must show a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/game_progress.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"
#include "window/x_display.h"

namespace {

using sturdiness::ChildProcess;
using testing_support::MakeTempDir;
using testing_support::ScopedEnv;
using testing_support::WriteFile;
using Clock = std::chrono::steady_clock;

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (access(p, X_OK) == 0)
            return p;
    return {};
}

// A display number nobody uses: no socket and no lock file.
int FreeDisplay() {
    for (int n = 90; n < 190; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        if (!std::filesystem::exists(lock) && !std::filesystem::exists(sock))
            return n;
    }
    return -1;
}

int CountLines(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string time, word;
    int n = 0;
    while (in >> time >> word)
        n += word == name ? 1 : 0;
    return n;
}

TEST(WindowSmoke, PlayPauseResumeSettingsAndCloseInARealWindow) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs the xvfb package); "
                        "the windowed smoke test cannot run";
    const int n = FreeDisplay();
    ASSERT_GE(n, 0) << "no free X display number in :90..:189";
    const std::string display = ":" + std::to_string(n);
    const std::string dir = MakeTempDir("paintline-window");
    ChildProcess server(xvfb, {display, "-screen", "0", "720x1080x24", "-nolisten", "tcp"},
                        dir + "/xvfb.out", dir + "/xvfb.err");
    ASSERT_TRUE(server.started());
    std::unique_ptr<window_test::XDisplay> x;
    for (auto until = Clock::now() + std::chrono::seconds(15); !x && Clock::now() < until;) {
        x = window_test::XDisplay::Open(display);
        if (!x)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(x || server.Running())
            << "Xvfb ended: " << sturdiness::ReadBytes(dir + "/xvfb.err");
    }
    ASSERT_TRUE(x) << "Xvfb did not come up on " << display;

    const std::filesystem::path data = dir + "/data";
    sturdiness::SeedProgress(data);
    WriteFile(dir + "/session.txt",
              "3.6 tap @ButtonPlay\n"
              "4.0 down 270 700\n"
              "5.0 up\n"
              "5.2 pause\n"
              "5.8 resume\n"
              "6.2 tap @ButtonResume\n"
              "6.8 tap @ButtonPause\n"
              "7.2 tap @ButtonHome\n"
              "7.6 tap @ButtonSettings\n"
              "8.2 tap @ButtonHaptics\n"
              "8.8 tap @ButtonSettingsClose\n"
              "300 up\n");  // keeps the run going until the window is closed
    const std::string sounds = dir + "/sounds.txt";
    ChildProcess game = [&]() -> ChildProcess {
        ScopedEnv d("DISPLAY", display);
        ScopedEnv v("SDL_VIDEODRIVER", std::nullopt);
        ScopedEnv a("SDL_AUDIODRIVER", std::string("disk"));
        ScopedEnv f("SDL_DISKAUDIOFILE", dir + "/audio.raw");
        return ChildProcess(
            PAINTLINE_APP,
            {"--data-dir", data.string(), "--input-script", dir + "/session.txt", "--sound-log",
             sounds, "--record", dir + "/session.rec", "--log-level", "warning"},
            dir + "/game.out", dir + "/game.err");
    }();
    ASSERT_TRUE(game.started());
    const auto log = [&] {
        return "game stderr:\n" + sturdiness::ReadBytes(dir + "/game.err") + "\nsounds:\n" +
               sturdiness::ReadBytes(sounds);
    };

    // Seven taps: play, resume, pause, home, settings, haptics, close. Waited for by the game's
    // own frames (its recording): a busy machine makes them slower, not the test fail. The
    // script is done in 9 s of game time, each tap waiting at most 60 s for its button.
    sturdiness::RecordingWatch watch(dir + "/session.rec");
    const auto running = [&] { return game.Running(); };
    const sturdiness::WaitEnd taps = sturdiness::WaitWhilePlaying(
        watch, 250.0, [&] { return CountLines(sounds, "tap") >= 7; }, running, 600.0);
    ASSERT_EQ(taps, sturdiness::WaitEnd::Done)
        << "the session did not get through its taps: " << sturdiness::Describe(taps) << "\n"
        << log();
    // The settings fade out.
    EXPECT_EQ(sturdiness::WaitWhilePlaying(
                  watch, 0.5, [] { return false; }, running),
              sturdiness::WaitEnd::OutOfGameTime);

    const unsigned long w = x->FindWindow("Paintline");
    ASSERT_NE(w, 0u) << "no window named Paintline on " << display;
    EXPECT_GE(x->DistinctColours(w), 8u) << "the window shows a blank picture";
    x->RequestClose(w);

    const bool ended =
        sturdiness::WaitWhilePlaying(
            watch, 30.0, [&] { return !game.Running(); }, running) == sturdiness::WaitEnd::Done;
    x.reset();
    server.Signal(SIGTERM);
    server.Wait();
    ASSERT_TRUE(ended) << "closing the window did not end the game\n" << log();
    EXPECT_EQ(game.Wait(), 0) << log();

    // The progress planted before the run is all there (the short play may have earned coins).
    EXPECT_TRUE(sturdiness::FilesStartingWith(data, "prefs.db.corrupt").empty());
    sturdiness::StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_GE(store.Int("CoinsCount").value_or(-1), 4321);
    EXPECT_EQ(store.Int("Stats_MaxFinishedLevel"), 1);
    EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");
    EXPECT_EQ(store.Int("Settings_Haptics"), 0);
    EXPECT_EQ(CountLines(sounds, "ambient"), 1) << log();
}

}  // namespace
