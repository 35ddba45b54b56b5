// Progress against the ways a player's machine gets in the way: a second game on the same data
// folder, a stop signal, values no game wrote, a disk that fills during play or is read-only or
// full at start. Each keeps what is stored and plays on from it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/scratch_mount.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using sturdiness::ChildProcess;
using sturdiness::ReadBytes;
using sturdiness::ScratchMount;
using sturdiness::StoreProbe;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::RunProgram;

bool WaitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The lock file names the pid of the game that holds it once the data folder is in use.
bool HoldsFolder(const fs::path& data) {
    const std::string pid = ReadBytes(data / "paintline.lock");
    return !pid.empty() && pid.back() == '\n';
}

int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class Progress : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("paintline-progress");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ChildProcess Start(const std::vector<std::string>& args, const std::string& name) {
        return ChildProcess(PAINTLINE_APP, args, (dir_ / (name + ".out")).string(),
                            (dir_ / (name + ".err")).string());
    }
    std::string Out(const std::string& name) const { return ReadBytes(dir_ / (name + ".out")); }
    std::string Err(const std::string& name) const { return ReadBytes(dir_ / (name + ".err")); }

    fs::path dir_;
};

// Two games on one folder would each write their own level over the other's.
TEST_F(Progress, ASecondGameOnTheSameDataFolderSaysWhichAndExitsWithOne) {
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    ChildProcess first =
        Start({"--headless", "--autoplay", "--data-dir", data.string(), "--log-level", "warning"},
              "first");
    ASSERT_TRUE(WaitUntil([&] { return HoldsFolder(data); }, 30)) << Err("first");

    const ProgramResult second =
        RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.string()});
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("the data folder '" + data.string() +
                              "' is in use by another "
                              "paintline (process "),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out.find("level "), std::string::npos) << "the second game must not play";

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 128 + SIGTERM) << Err("first");
    StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_GE(store.Int("Stats_MaxFinishedLevel").value_or(0), 1);
    EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");

    // The lock goes with the game.
    const ProgramResult after = RunProgram(
        {"--headless", "--frames", "5", "--data-dir", data.string(), "--log-level", "warning"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

// What a player or a second program can do to the lock file while a game holds the folder: the
// folder stays held.
TEST_F(Progress, TheLockFileGoneOrMovedLetsNoSecondGameIn) {
    struct Tamper {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    const std::vector<Tamper> cases = {
        {"deleted", [](const fs::path& d) { fs::remove(d / "paintline.lock"); }},
        {"renamed",
         [](const fs::path& d) { fs::rename(d / "paintline.lock", d / "paintline.lock.old"); }},
        {"replaced by a new file",
         [](const fs::path& d) {
             fs::remove(d / "paintline.lock");
             testing_support::WriteFile((d / "paintline.lock").string(), "");
         }},
    };
    for (const Tamper& t : cases) {
        SCOPED_TRACE(t.what);
        const fs::path data = dir_ / ("data-" + std::to_string(&t - cases.data()));
        sturdiness::SeedProgress(data);
        ChildProcess first = Start(
            {"--headless", "--autoplay", "--data-dir", data.string(), "--log-level", "warning"},
            "first");
        ASSERT_TRUE(WaitUntil([&] { return HoldsFolder(data); }, 60)) << Err("first");
        t.apply(data);

        const ProgramResult second =
            RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir", data.string()});
        EXPECT_EQ(second.exitCode, 1) << second.err;
        EXPECT_NE(second.err.find("is in use by another paintline"), std::string::npos)
            << second.err;
        EXPECT_EQ(second.out.find("level "), std::string::npos) << "the second game must not play";
        first.Signal(SIGTERM);
        EXPECT_EQ(first.Wait(), 128 + SIGTERM) << Err("first");
    }
}

// A link where the lock file belongs is never followed: nothing outside the folder is created,
// truncated or written.
TEST_F(Progress, ALinkAtTheLockFileIsNeverFollowed) {
    const fs::path outside = dir_ / "outside.txt";
    testing_support::WriteFile(outside.string(), "precious");
    struct LinkCase {
        const char* what;
        fs::path target;
    };
    const std::vector<LinkCase> cases = {
        {"a link to a file outside", outside},
        {"a dangling link", dir_ / "made-by-the-game"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir_ / ("data-" + std::to_string(&c - cases.data()));
        sturdiness::SeedProgress(data);
        fs::create_symlink(c.target, data / "paintline.lock");
        const ProgramResult r = RunProgram({"--headless", "--autoplay", "--levels", "1",
                                            "--data-dir", data.string(), "--log-level", "warning"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadBytes(outside), "precious");
        EXPECT_FALSE(fs::exists(dir_ / "made-by-the-game"));
        EXPECT_TRUE(fs::is_symlink(data / "paintline.lock"));
    }
}

struct StopCase {
    const char* name;
    std::vector<std::string> args;
    bool windowed;
    int signal;
    bool summary;  // autoplay: the run's line is printed
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopSignal : public Progress, public testing::WithParamInterface<StopCase> {};

// Every mode ends on SIGINT, SIGTERM or SIGHUP: at the end of the frame, with its progress stored,
// the autoplay summary printed and status 128 + the signal.
TEST_P(StopSignal, EndsTheRunCleanlyWithItsStatus) {
    const StopCase& c = GetParam();
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "SHOTS")
            a = (dir_ / "shots").string();
    args.insert(args.end(), {"--data-dir", data.string(), "--log-level", "warning"});
    if (c.windowed)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ChildProcess run = Start(args, "run");
    if (c.windowed)
        unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(WaitUntil([&] { return HoldsFolder(data); }, 30)) << Err("run");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // into play
    ASSERT_TRUE(run.Running()) << Err("run");
    run.Signal(c.signal);
    const bool ended = WaitUntil([&] { return !run.Running(); }, 10);
    EXPECT_TRUE(ended) << "still running 10 s after the signal";
    if (!ended)
        run.Signal(SIGKILL);
    EXPECT_EQ(run.Wait(), 128 + c.signal) << Err("run");
    if (!c.summary) {
        sturdiness::ExpectProgressKept(data);
        return;
    }
    EXPECT_NE(Out("run").find("autoplay levels="), std::string::npos) << Out("run");
    // The bot played on from the stored progress; what it won is stored.
    StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_GE(store.Int("Stats_MaxFinishedLevel").value_or(0), 1);
    EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StopSignal,
    testing::Values(
        StopCase{"HeadlessAutoplayInterrupted",
                 {"--headless", "--autoplay", "--levels", "1000"},
                 false,
                 SIGINT,
                 true},
        StopCase{
            "HeadlessTerminated", {"--headless", "--seconds", "100000"}, false, SIGTERM, false},
        StopCase{"HeadlessScreenshotsTerminated",
                 {"--headless", "--seconds", "100000", "--screenshot", "SHOTS",
                  "--screenshot-every", "50", "--width", "64", "--height", "96"},
                 false,
                 SIGTERM,
                 false},
        StopCase{"HeadlessScreenshotsInterrupted",
                 {"--headless", "--autoplay", "--screenshot", "SHOTS", "--screenshot-every", "50",
                  "--width", "64", "--height", "96"},
                 false,
                 SIGINT,
                 true},
        StopCase{"WindowAutoplayTerminated",
                 {"--autoplay", "--width", "64", "--height", "96"},
                 true,
                 SIGTERM,
                 true},
        // A closed terminal ends the run as a stop request does.
        StopCase{"HeadlessAutoplayHungUp",
                 {"--headless", "--autoplay", "--levels", "1000"},
                 false,
                 SIGHUP,
                 true},
        StopCase{"WindowAutoplayHungUp",
                 {"--autoplay", "--width", "64", "--height", "96"},
                 true,
                 SIGHUP,
                 true}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    const char* key;
    std::int64_t stored;
    const char* firstLevelWon;  // "level N won"
    std::function<void(const StoreProbe&)> check;
    int warnings = 1;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredValue : public Progress, public testing::WithParamInterface<RangeCase> {};

// A value no game writes (a hand edit, a damaged copy) is played as the nearest valid one, with
// one warning naming the key; nothing overflows and the boot never locks up.
TEST_P(StoredValue, OutOfRangeIsPlayedInRangeWithOneWarning) {
    const RangeCase& c = GetParam();
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    {
        auto prefs = engine::Prefs::OpenFile(data / "prefs.db");
        prefs->SetInt(c.key, static_cast<int>(c.stored));
    }
    const ProgramResult r = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                        data.string(), "--log-level", "warning"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string said = r.out + r.err;
    EXPECT_EQ(CountOf(said, "of '" + std::string(c.key) + "' lies outside"), c.warnings) << said;
    EXPECT_NE(r.out.find(c.firstLevelWon), std::string::npos) << r.out;
    StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    if (c.check)
        c.check(store);
}

// A recording's values reach the game through the same gate as the store's: the same table of
// cases, each value put into a recorded session's `pref` lines and played back.
TEST_P(StoredValue, OutOfRangeInARecordingIsPlayedInRangeWithOneWarning) {
    const RangeCase& c = GetParam();
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    const fs::path recording = dir_ / "session.txt";
    const ProgramResult recorded =
        RunProgram({"--headless", "--frames", "240", "--record", recording.string(), "--data-dir",
                    data.string(), "--log-level", "warning"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // The recorded value of the key replaced by the case's (or added before "begin").
    std::istringstream in(ReadBytes(recording));
    std::string edited;
    const std::string line =
        "pref int \"" + std::string(c.key) + "\" " + std::to_string(c.stored) + "\n";
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("pref int \"" + std::string(c.key) + "\" ", 0) == 0)
            continue;
        if (l == "begin")
            edited += line;
        edited += l + "\n";
    }
    testing_support::WriteFile(recording.string(), edited);

    const ProgramResult r =
        RunProgram({"--headless", "--replay", recording.string(), "--log-level", "warning"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string said = r.out + r.err;
    EXPECT_EQ(CountOf(said, "of '" + std::string(c.key) + "' lies outside"), c.warnings) << said;
    EXPECT_EQ(said.find("no level chunk"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredValue,
    testing::Values(
        RangeCase{"NegativeMaxFinishedLevel", "Stats_MaxFinishedLevel", -1, "level 1 won", {}},
        RangeCase{"HugeUpgradeLevel",
                  "PlayerCapacityLevel",
                  std::numeric_limits<int>::max(),
                  "level 2 won",
                  {}},
        RangeCase{"HugeDamageLevel",
                  "PlayerDamagePowerLevel",
                  std::numeric_limits<int>::max(),
                  "level 2 won",
                  {}},
        RangeCase{"NegativeUpgradeLevel", "PlayerMovementSpeedLevel", -400, "level 2 won",
                  [](const StoreProbe& s) {
                      // A negative price would have paid the player for a purchase.
                      EXPECT_LE(s.Int("CoinsCount").value_or(-1), 4321 + 200000);
                      EXPECT_GE(s.Int("PlayerMovementSpeedLevel").value_or(0), -400);
                  }},
        RangeCase{"CoinsNearTheLimit", "CoinsCount", std::numeric_limits<int>::max() - 100,
                  "level 2 won",
                  [](const StoreProbe& s) {
                      // Saturated rather than wrapped negative (the bot may have bought some).
                      EXPECT_GT(s.Int("CoinsCount").value_or(-1), 2'000'000'000);
                  },
                  0},
        RangeCase{"NegativeCoins", "CoinsCount", -50, "level 2 won",
                  [](const StoreProbe& s) { EXPECT_GE(s.Int("CoinsCount").value_or(-1), 0); }},
        RangeCase{"LowestCoins", "CoinsCount", std::numeric_limits<int>::min(), "level 2 won",
                  [](const StoreProbe& s) { EXPECT_GE(s.Int("CoinsCount").value_or(-1), 0); }},
        RangeCase{"PlayedGamesAtTheLimit", "Stats_PlayedGamesCount",
                  std::numeric_limits<int>::max(), "level 2 won",
                  [](const StoreProbe& s) {
                      // Saturated: a wrapped count would be negative and reset at the next start.
                      EXPECT_EQ(s.Int("Stats_PlayedGamesCount"), std::numeric_limits<int>::max());
                  },
                  0}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// Every line of the analytics file is a whole JSON object.
void ExpectWholeLines(const fs::path& file) {
    const std::string text = ReadBytes(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is torn";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(nlohmann::json::accept(line)) << "torn line: " << line;
}

class DiskFull : public Progress {
protected:
    void SetUp() override {
        Progress::SetUp();
        disk_ = std::make_unique<ScratchMount>(dir_ / "disk", 8u << 20);
        if (!disk_->mounted())
            GTEST_SKIP() << "cannot mount a scratch tmpfs here (" << disk_->why()
                         << "); the disk-full cases need root";
        data_ = disk_->path() / "data";
        sturdiness::SeedProgress(data_);
    }
    void TearDown() override {
        disk_.reset();
        Progress::TearDown();
    }
    std::unique_ptr<ScratchMount> disk_;
    fs::path data_;
};

// The disk fills in the middle of play: the game plays on from memory (levels advance, coins
// count), says once that progress is not being saved, writes no torn analytics line, and saves
// everything once there is room again.
TEST_F(DiskFull, DuringPlayTheGameGoesOnAndSavesOnceThereIsRoom) {
    std::vector<std::string> messages;
    const int listener = engine::Log::AddListener([&](const engine::LogRecord& r) {
        if (r.level >= engine::LogLevel::Warning)
            messages.emplace_back(r.text);
    });
    auto said = [&](const std::string& part) {
        int n = 0;
        for (const std::string& m : messages)
            n += m.find(part) != std::string::npos ? 1 : 0;
        return n;
    };
    {
        app::Options options;
        options.autoplay = true;
        options.dataDir = data_.string();
        options.logLevel = "off";
        app::HeadlessGame game(options);
        ASSERT_TRUE(game.Start()) << game.exitCode();
        auto stepUntil = [&](const std::function<bool()>& done) {
            for (int frame = 0; frame < 200000 && !game.done(); ++frame) {
                if (done())
                    return true;
                game.StepFrame();
            }
            return done();
        };
        ASSERT_TRUE(stepUntil([&] { return game.outcomes().size() >= 1; }));
        ASSERT_TRUE(game.outcomes()[0].won);
        ASSERT_EQ(game.outcomes()[0].level, 2);

        const fs::path filler = disk_->path() / "filler";
        ASSERT_GT(disk_->Fill(filler), 0u);
        const int coinsAtFull = engine::PlayerPrefs::GetInt("CoinsCount");
        ASSERT_TRUE(stepUntil([&] { return game.outcomes().size() >= 3; }));
        // Played on from memory: the next levels, not the same one again, and coins counted.
        EXPECT_EQ(game.outcomes()[1].level, 3);
        EXPECT_EQ(game.outcomes()[2].level, game.outcomes()[1].won ? 4 : 3);
        EXPECT_NE(engine::PlayerPrefs::GetInt("CoinsCount"), coinsAtFull);
        EXPECT_TRUE(engine::PlayerPrefs::Store().HasUnsaved());
        EXPECT_EQ(said("progress is NOT being saved"), 1);
        // SQLite's own reason, read before the rollback replaces it.
        EXPECT_EQ(said("(database or disk is full)"), 1);
        EXPECT_EQ(said("not an error"), 0);
        ExpectWholeLines(data_ / "analytics.jsonl");
        EXPECT_LE(said("analytics"), 1);

        fs::remove(filler);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(stepUntil([&] {
            return !engine::PlayerPrefs::Store().HasUnsaved() ||
                   std::chrono::steady_clock::now() - start > std::chrono::seconds(20);
        }));
        EXPECT_FALSE(engine::PlayerPrefs::Store().HasUnsaved());
        EXPECT_EQ(said("again"), 1);
        const int levelNow = game.outcomes().back().level;
        const bool wonNow = game.outcomes().back().won;
        const int coinsNow = engine::PlayerPrefs::GetInt("CoinsCount");
        EXPECT_EQ(game.Finish(), 0);

        StoreProbe store(data_ / "prefs.db");
        EXPECT_EQ(store.IntegrityCheck(), "ok");
        EXPECT_EQ(store.Int("Stats_MaxFinishedLevel"), wonNow ? levelNow : levelNow - 1);
        EXPECT_EQ(store.Int("CoinsCount"), coinsNow);
        EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");
    }
    engine::Log::RemoveListener(listener);
    ExpectWholeLines(data_ / "analytics.jsonl");
}

// A run that ends just after a disk-full episode: the end says what happened to the last
// progress, saved (room came back, however recently) or not (the disk is still full).
TEST_F(DiskFull, TheEndSaysWhetherTheLastProgressWasSaved) {
    for (const bool roomAtTheEnd : {true, false}) {
        SCOPED_TRACE(roomAtTheEnd ? "room again just before the end" : "still full at the end");
        const fs::path data = disk_->path() / (roomAtTheEnd ? "data-room" : "data-full");
        sturdiness::SeedProgress(data);
        std::vector<std::string> messages;
        const int listener = engine::Log::AddListener([&](const engine::LogRecord& r) {
            if (r.level >= engine::LogLevel::Warning)
                messages.emplace_back(r.text);
        });
        int coins = 0;
        {
            app::Options options;
            options.autoplay = true;
            options.dataDir = data.string();
            options.logLevel = "off";
            app::HeadlessGame game(options);
            ASSERT_TRUE(game.Start()) << game.exitCode();
            const fs::path filler = disk_->path() / "filler";
            ASSERT_GT(disk_->Fill(filler), 0u);
            for (int frame = 0; frame < 200000 && game.outcomes().size() < 1; ++frame)
                game.StepFrame();
            ASSERT_EQ(game.outcomes().size(), 1u);
            // Earnings reach the store at most every 250 ms: let the last tower's payout in.
            for (int frame = 0; frame < 30; ++frame)
                game.StepFrame();
            ASSERT_TRUE(engine::PlayerPrefs::Store().HasUnsaved());
            if (roomAtTheEnd)
                fs::remove(filler);  // inside the retry interval: only the end can save it
            coins = engine::PlayerPrefs::GetInt("CoinsCount");
            EXPECT_EQ(game.Finish(), 0);
        }
        engine::Log::RemoveListener(listener);
        int saidUnsaved = 0;
        for (const std::string& m : messages)
            saidUnsaved += m.find("could not be saved before the end") != std::string::npos;
        EXPECT_EQ(saidUnsaved, roomAtTheEnd ? 0 : 1);
        fs::remove(disk_->path() / "filler");
        StoreProbe store(data / "prefs.db");
        EXPECT_EQ(store.IntegrityCheck(), "ok");
        if (roomAtTheEnd)
            EXPECT_EQ(store.Int("CoinsCount"), coins);
        else
            EXPECT_EQ(store.Int("CoinsCount"), 4321) << "what was stored before the disk filled";
    }
}

// The stored level kept only in the store's journal (level 0 in the file itself), with no index
// file beside them, then the disk made read-only: level 2 is played only if the journal is read.
void MoveLevelIntoJournal(ScratchMount& m) {
    const fs::path data = m.path() / "data";
    const fs::path made = m.path() / "made";
    fs::create_directories(made);
    fs::copy_file(data / "prefs.db", made / "prefs.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((made / "prefs.db").c_str(), &db), SQLITE_OK);
    const char* sql =
        "PRAGMA journal_mode=DELETE; UPDATE prefs SET value = 0 WHERE key = "
        "'Stats_MaxFinishedLevel'; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; "
        "UPDATE prefs SET value = 1 WHERE key = 'Stats_MaxFinishedLevel';";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        fs::remove(data / name);
        fs::copy_file(made / name, data / name);
    }
    sqlite3_close(db);
    ASSERT_FALSE(fs::exists(data / "prefs.db-shm"));
    ASSERT_GT(fs::file_size(data / "prefs.db-wal"), 0u);
    ASSERT_TRUE(m.SetReadOnly(true));
}

struct StuckCase {
    const char* name;
    std::function<void(ScratchMount&)> make;
    std::string says;
};

void PrintTo(const StuckCase& c, std::ostream* os) {
    *os << c.name;
}

class StuckStore : public DiskFull, public testing::WithParamInterface<StuckCase> {};

// A store that cannot be written at start is still read: the game plays from the stored level
// and coins and says that new progress will not be kept. Nothing stored is touched.
TEST_P(StuckStore, IsPlayedFromAndSaysNewProgressIsNotKept) {
    GetParam().make(*disk_);
    const ProgramResult r = RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir",
                                        data_.string(), "--log-level", "warning"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("level 2 won"), std::string::npos) << "plays on from the stored level:\n"
                                                            << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(GetParam().says), std::string::npos) << r.out << r.err;
    disk_->SetReadOnly(false);
    fs::remove(disk_->path() / "filler");
    sturdiness::ExpectProgressKept(data_);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, StuckStore,
    testing::Values(StuckCase{"ReadOnly", [](ScratchMount& m) { ASSERT_TRUE(m.SetReadOnly(true)); },
                              "new progress will NOT be kept"},
                    StuckCase{"FullAtStart",
                              [](ScratchMount& m) { ASSERT_GT(m.Fill(m.path() / "filler"), 0u); },
                              "new progress will NOT be kept"},
                    // The progress only in the journal, whose index file a read-only folder
                    // cannot get.
                    StuckCase{"ReadOnlyWithAJournalAndNoIndex",
                              [](ScratchMount& m) { MoveLevelIntoJournal(m); },
                              "new progress will NOT be kept"}),
    [](const testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

// A screenshot folder that cannot be written is bad input, found before the run.
TEST_F(DiskFull, AScreenshotFolderThatCannotBeWrittenEndsTheRunAtStart) {
    fs::create_directories(disk_->path() / "shots");
    ASSERT_TRUE(disk_->SetReadOnly(true));
    const ProgramResult r =
        RunProgram({"--headless", "--frames", "5", "--screenshot",
                    (disk_->path() / "shots").string(), "--data-dir", (dir_ / "data").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("cannot write into the screenshot folder '" +
                         (disk_->path() / "shots").string() + "'"),
              std::string::npos)
        << r.err;
    disk_->SetReadOnly(false);
}

}  // namespace
