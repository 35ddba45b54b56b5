// The program as a careless user meets it: no display, a window run with a time limit, input
// that would write terminal escapes or a flood into the messages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using sturdiness::ChildProcess;
using sturdiness::ReadBytes;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::RunProgram;

// Sets or clears environment variables for its lifetime.
class Env {
public:
    Env(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
        for (auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~Env() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs the program with a deadline; the test fails instead of hanging when it would not end.
int RunFor(const std::vector<std::string>& args, const fs::path& dir, double seconds,
           std::string& out, std::string& err) {
    ChildProcess run(PAINTLINE_APP, args, (dir / "out").string(), (dir / "err").string());
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (run.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ended = !run.Running();
    if (!ended)
        run.Signal(SIGKILL);
    const int code = run.Wait();
    out = ReadBytes(dir / "out");
    err = ReadBytes(dir / "err");
    return ended ? code : -1;
}

TEST(Program, WithoutADisplayAWindowRunSaysSoAndExitsWithOne) {
    const fs::path dir = MakeTempDir("paintline-nodisplay");
    const Env env({{"DISPLAY", std::nullopt},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"SDL_VIDEODRIVER", std::nullopt}});
    std::string out, err;
    const int code =
        RunFor({"--frames", "100", "--data-dir", (dir / "data").string()}, dir, 30, out, err);
    EXPECT_EQ(code, 1) << "-1: still running after 30 s\n" << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    fs::remove_all(dir);
}

// "--seconds S" is S seconds of game time in a window too, and the window draws no faster than
// a display would show.
TEST(Program, AWindowRunStopsAfterItsSecondsOfGameTimeAtTheDisplayRate) {
    const fs::path dir = MakeTempDir("paintline-window-seconds");
    const Env env({{"SDL_VIDEODRIVER", std::string("offscreen")}});
    std::string out, err;
    const int code = RunFor({"--autoplay", "--seconds", "3", "--width", "64", "--height", "96",
                             "--data-dir", (dir / "data").string(), "--log-level", "warning"},
                            dir, 60, out, err);
    ASSERT_EQ(code, 0) << err;
    double gameSeconds = 0, wallSeconds = 0;
    unsigned long long frames = 0;
    const std::size_t at = out.find("autoplay levels=");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at);
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "autoplay levels=%*d won=%*d game_s=%lf wall_s=%lf "
                          "ratio=%*f frames=%llu",
                          &gameSeconds, &wallSeconds, &frames),
              3)
        << line;
    EXPECT_GE(gameSeconds, 3.0) << line;
    EXPECT_LT(gameSeconds, 3.5) << line;
    // Paced to 60 frames a second (the offscreen driver names no rate): never the hundreds an
    // unpaced swap gives.
    EXPECT_LE(static_cast<double>(frames), wallSeconds * 60.0 * 1.25 + 5.0) << line;
    fs::remove_all(dir);
}

// A time limit shorter than half a frame rounds to no frames, which would mean no limit: it runs
// one frame and ends.
TEST(Program, AHeadlessLimitBelowOneFrameRunsOneFrame) {
    const fs::path dir = MakeTempDir("paintline-short-seconds");
    for (const char* seconds : {"0.008", "0.0001", "1e-300"}) {
        SCOPED_TRACE(seconds);
        std::string out, err;
        const int code = RunFor({"--headless", "--seconds", seconds, "--data-dir",
                                 (dir / "data").string(), "--log-level", "warning"},
                                dir, 300, out, err);
        EXPECT_EQ(code, 0) << "-1: still running after 300 s\n" << err;
    }
    fs::remove_all(dir);
}

// Control bytes of a path are spelled out and a huge one is cut short: the terminal gets neither
// an escape sequence nor a flood.
TEST(Program, MessagesQuotingInputEscapeControlBytesAndStayShort) {
    const fs::path dir = MakeTempDir("paintline-echo");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode = 2;
        bool dataDir = true;  // add --data-dir DIR/data
    };
    const std::string escape = "\x1b]0;owned\x07\x1b[2J";
    const std::string huge(100000, 'p');
    const std::string bad = dir.string() + "/" + escape + huge;
    const std::string missing = dir.string() + "/no/such/" + escape + huge;
    fs::create_directories(dir / "full");
    testing_support::WriteFile((dir / "full" / "note").string(), "kept");
    const std::string recording = (dir / "session.txt").string();
    ASSERT_EQ(RunProgram({"--headless", "--frames", "3", "--record", recording, "--data-dir",
                          (dir / "rec").string()})
                  .exitCode,
              0);
    const std::vector<Case> cases = {
        {"content folder", {"--headless", "--content", bad}},
        {"input script", {"--headless", "--input-script", bad}},
        {"log file", {"--headless", "--log-file", missing}},
        {"sound log", {"--headless", "--frames", "3", "--sound-log", missing}},
        {"recording", {"--headless", "--frames", "3", "--record", missing}},
        {"replay", {"--headless", "--replay", bad}},
        {"unknown option", {"--" + escape + huge}},
        {"option value", {"--headless", "--seed", escape + huge}},
        {"check-content folder", {"--check-content", bad}, 2, false},
        {"data folder that cannot be locked",
         {"--headless", "--frames", "3", "--data-dir", missing},
         1,
         false},
        {"replay into a used data folder",
         {"--headless", "--replay", recording, "--data-dir", (dir / "full").string() + escape},
         2,
         false},
        {"output naming the store",
         {"--headless", "--sound-log", (dir / "data" / "prefs.db").string(), "--data-dir",
          (dir / "data").string() + "/../data/" + escape + "/.."},
         2,
         false},
    };
    fs::create_directories(dir / "full" / escape);
    fs::create_directories(dir / "data" / escape);
    fs::rename(dir / "full", dir / ("full" + escape));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        if (c.dataDir)
            args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        const ProgramResult r = RunProgram(args);
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << said.substr(0, 400);
        EXPECT_EQ(said.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
        EXPECT_NE(said.find("\\x1b]0;owned\\x07"), std::string::npos) << said.substr(0, 400);
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LT(line.size(), 2500u) << line.substr(0, 200);
    }
    fs::remove_all(dir);
}

}  // namespace
