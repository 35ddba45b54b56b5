// A windowed session under a virtual X server, played with real mouse events (xdotool): the play
// button clicked, one long press through level 1, the window asked to quit. Its recording,
// replayed headless, ends with the same finish, coins and stored statistics.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "paintline_paths.h"
#include "replay/replay_support.h"
#include "sturdiness/game_progress.h"
#include "support/run_program.h"

namespace {

using namespace replay_test;
using testing_support::ReadFile;
using testing_support::RunProgram;

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (access((dirs.substr(at, end - at) + "/" + name).c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// Processes this test started, ended whatever way the test goes.
struct Children {
    std::vector<pid_t> pids;
    ~Children() {
        for (pid_t pid : pids) {
            kill(pid, SIGKILL);
            Wait(pid, 10.0);
        }
    }
    void Forget(pid_t pid) { std::erase(pids, pid); }
};

// The recording's pause and resume lines (focus lost and gained).
std::string FocusLines(const std::string& recording) {
    std::string out;
    std::size_t at = 0;
    while (at < recording.size()) {
        std::size_t end = recording.find('\n', at);
        if (end == std::string::npos)
            end = recording.size();
        const std::string_view line(recording.data() + at, end - at);
        if (line.ends_with(" pause") || line.ends_with(" resume"))
            out.append(line).push_back('\n');
        at = end + 1;
    }
    return out;
}

bool HasEvent(const std::string& dataDir, const std::string& event) {
    for (const std::string& line : AnalyticsEvents(dataDir))
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos)
            return true;
    return false;
}

TEST(WindowedReplay, AMouseDrivenLevelOneReplaysHeadlessToTheSameFinish) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/bootstrap installs both)";
    const replay_test::TempDir temp("paintline-replay-window");
    const std::string& dir = temp.path;
    Children children;  // ended before the folder goes

    // Xvfb picks a free display and writes its number to the file it is handed.
    const std::string displayFile = dir + "/display";
    const int fd = open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const pid_t xvfb =
        Spawn("Xvfb",
              {"-displayfd", std::to_string(fd), "-screen", "0", "800x1100x24", "-nolisten", "tcp"},
              {}, dir + "/xvfb.out", dir + "/xvfb.err");
    close(fd);
    ASSERT_GT(xvfb, 0);
    children.pids.push_back(xvfb);
    if (!WaitFor(20.0, [&] { return ReadFile(displayFile).find('\n') != std::string::npos; }))
        GTEST_SKIP() << "Xvfb did not start: " << ReadFile(dir + "/xvfb.err");
    std::string display = ReadFile(displayFile);
    display.resize(display.find('\n'));
    display.insert(display.begin(), ':');
    const std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"};
    auto xdotool = [&](std::vector<std::string> args) {
        // The game's window, found by its title; the commands after it act on it.
        args.insert(args.begin(), {"search", "--name", "^Paintline$"});
        const pid_t pid = Spawn("xdotool", args, env, dir + "/xdo.out", dir + "/xdo.err");
        return Wait(pid, 20.0);
    };

    const std::string file = dir + "/window.replay";
    const std::string rec = dir + "/rec";
    const pid_t game = Spawn(PAINTLINE_APP,
                             {"--record", file, "--data-dir", rec, "--width", "540", "--height",
                              "960", "--log-level", "warning"},
                             env, dir + "/game.out", dir + "/game.err");
    ASSERT_GT(game, 0);
    children.pids.push_back(game);
    // Every wait below follows the game's own frames, read from its recording: a loaded machine
    // makes them slower, never a failure.
    sturdiness::RecordingWatch watch(file);
    int gameStatus = 0;
    const auto running = [&] { return waitpid(game, &gameStatus, WNOHANG) == 0; };
    const auto waitPlaying = [&](double gameSeconds, auto done) {
        return sturdiness::WaitWhilePlaying(watch, gameSeconds, done, running);
    };
    // The first frames: the sanitizer build's start may take long on a busy machine.
    const sturdiness::WaitEnd up = sturdiness::WaitWhilePlaying(
        watch, 1e9, [&] { return watch.Read().frames >= 30; }, running, 600.0);
    ASSERT_EQ(up, sturdiness::WaitEnd::Done)
        << "the window did not come up: " << sturdiness::Describe(up) << "\n"
        << ReadFile(dir + "/game.err");

    // No window manager gives the window the focus: give it explicitly, so that no move of the
    // pointer can count as the focus leaving, which pauses the game.
    EXPECT_EQ(xdotool({"windowfocus", "--sync", "%1"}), 0) << ReadFile(dir + "/xdo.err");

    // The play button sits near the bottom (its centre 115 px above it), centred; the main screen
    // shows it once the entry scene has handed over, so click until the level starts.
    bool started = false;
    for (int i = 0; i < 30 && !started; ++i) {
        EXPECT_EQ(xdotool({"mousemove", "--window", "%1", "270", "845", "click", "1"}), 0)
            << ReadFile(dir + "/xdo.err");
        const sturdiness::WaitEnd e =
            waitPlaying(1.5, [&] { return HasEvent(rec, "level_start"); });
        ASSERT_TRUE(e == sturdiness::WaitEnd::Done || e == sturdiness::WaitEnd::OutOfGameTime)
            << sturdiness::Describe(e) << "\n"
            << ReadFile(dir + "/game.err");
        started = e == sturdiness::WaitEnd::Done;
    }
    ASSERT_TRUE(started) << "level 1 did not start: " << ReadFile(dir + "/game.out");
    // Held through the level: the character runs the whole way, shooting and sending minions.
    ASSERT_EQ(xdotool({"mousemove", "--window", "%1", "270", "450", "mousedown", "1"}), 0);
    // Level 1 takes well under a minute of game time; ten are a bound, not an expectation.
    const sturdiness::WaitEnd finished = waitPlaying(
        600.0, [&] { return HasEvent(rec, "level_complete") || HasEvent(rec, "level_fail"); });
    EXPECT_EQ(xdotool({"mouseup", "1"}), 0);
    ASSERT_EQ(finished, sturdiness::WaitEnd::Done)
        << "level 1 did not end: " << sturdiness::Describe(finished)
        << "; focus changes recorded:\n"
        << FocusLines(ReadFile(file));
    // The finish screen comes up within a second of game time.
    EXPECT_EQ(waitPlaying(1.0, [] { return false; }), sturdiness::WaitEnd::OutOfGameTime);
    // A stop signal ends the session cleanly at the end of a frame, with the documented status.
    kill(game, SIGTERM);
    EXPECT_EQ(Wait(game, 30.0), 128 + SIGTERM) << ReadFile(dir + "/game.err");
    children.Forget(game);
    EXPECT_TRUE(HasEvent(rec, "level_complete")) << "the held press did not win level 1";

    const std::string text = ReadFile(file);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");
    EXPECT_NE(text.find("screen 540 960\n"), std::string::npos);
    EXPECT_NE(text.find(" down 270 845\n"), std::string::npos) << "window pixels, top-left";
    EXPECT_NE(text.find(" down 270 450\n"), std::string::npos);

    auto rep = RunProgram({"--headless", "--replay", file, "--data-dir", dir + "/rep"});
    ASSERT_EQ(rep.exitCode, 0) << rep.err;
    const std::vector<std::string> levels = LevelLines(rep.out);
    ASSERT_EQ(levels.size(), 1u) << rep.out;
    EXPECT_EQ(levels[0].rfind("level 1 won ", 0), 0u) << levels[0];
    EXPECT_EQ(rep.out.find("no longer follows"), std::string::npos) << rep.out;
    const std::vector<std::string> stored = StoredPrefs(rec);
    EXPECT_EQ(StoredPrefs(dir + "/rep"), stored);
    EXPECT_NE(std::find(stored.begin(), stored.end(), "Stats_MaxFinishedLevel int 1"),
              stored.end());
    EXPECT_EQ(AnalyticsEvents(dir + "/rep"), AnalyticsEvents(rec));
}

}  // namespace
