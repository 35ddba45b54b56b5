// The data directory gone wrong, through the real program: a store that is garbage is moved
// aside whole and a fresh one starts; a store that cannot be written gives a loud in-memory run;
// a folder that cannot be locked is no game; an analytics file that cannot be written costs a
// warning. Each run still plays (and wins) a level with the autoplay bot.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using sturdiness::FilesStartingWith;
using sturdiness::ReadBytes;
using sturdiness::StoreProbe;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::WriteFile;

class DataDir : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("paintline-datadir");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static ProgramResult Run(const fs::path& dataDir) {
        return RunProgram({"--headless", "--autoplay", "--levels", "1", "--data-dir",
                           dataDir.string(), "--log-level", "warning"});
    }
    // A line of standard output that begins with `start`.
    static bool PrintsLine(const ProgramResult& r, const std::string& start) {
        return r.out.rfind(start, 0) == 0 || r.out.find("\n" + start) != std::string::npos;
    }
    static bool Says(const ProgramResult& r, const std::string& text) {
        return r.out.find(text) != std::string::npos || r.err.find(text) != std::string::npos;
    }

    fs::path dir_;
};

// Deterministic junk, so a failure can be replayed.
std::string Junk(std::size_t size, std::uint32_t seed) {
    std::string s(size, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

std::string DatabaseOf(const fs::path& scratch, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.string().c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

TEST_F(DataDir, AGarbageStoreIsMovedAsideWholeAndAFreshOneStarts) {
    struct Garbage {
        const char* what;
        std::string bytes;
    };
    const std::vector<Garbage> cases = {
        {"random bytes", Junk(5000, 7)},
        {"an SQLite header over junk", std::string("SQLite format 3\0", 16) + Junk(8176, 11)},
        {"another program's database",
         DatabaseOf(dir_ / "foreign.db",
                    "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
                    "VALUES('ada', 9000)")},
        // The same columns with a constraint of its own would refuse the game's writes later.
        {"a prefs table with a CHECK of its own",
         DatabaseOf(dir_ / "checked.db",
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value CHECK(value < 5)); "
                    "INSERT INTO prefs VALUES('CoinsCount', 'int', 3)")},
    };
    for (const Garbage& g : cases) {
        SCOPED_TRACE(g.what);
        const fs::path data = dir_ / ("data-" + std::to_string(&g - cases.data()));
        fs::create_directories(data);
        WriteFile((data / "prefs.db").string(), g.bytes);

        const ProgramResult r = Run(data);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(
            Says(r, "'" + (data / "prefs.db").string() + "' is damaged or not a prefs store"))
            << r.out << r.err;
        const auto aside = FilesStartingWith(data, "prefs.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(Says(r, "moved it aside as '" + aside[0].string() + "'"));
        EXPECT_TRUE(ReadBytes(aside[0]) == g.bytes) << "the moved file must keep every byte";

        EXPECT_TRUE(PrintsLine(r, "level 1 won ")) << "a fresh start plays level 1:\n" << r.out;
        StoreProbe fresh(data / "prefs.db");
        EXPECT_EQ(fresh.IntegrityCheck(), "ok");
        EXPECT_EQ(fresh.Int("Stats_MaxFinishedLevel"), 1) << "the fresh store keeps progress";
    }
}

TEST_F(DataDir, AnUnwritableDirectoryPlaysOnInMemoryAndSaysProgressIsNotKept) {
    // Tests may run as root, for whom permissions do not bind: put files where directories
    // belong instead.
    struct Unwritable {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // returns the --data-dir
        std::string reason;
    };
    const std::vector<Unwritable> cases = {
        {"prefs.db is a directory",
         [](const fs::path& d) {
             fs::create_directories(d / "data" / "prefs.db");
             WriteFile((d / "data" / "prefs.db" / "note").string(), "precious");
             return d / "data";
         },
         "it is a directory, not a database file"},
    };
    for (const Unwritable& u : cases) {
        SCOPED_TRACE(u.what);
        const fs::path base = dir_ / ("case-" + std::to_string(&u - cases.data()));
        fs::create_directories(base);
        const fs::path data = u.make(base);

        const ProgramResult r = Run(data);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(PrintsLine(r, "level 1 won ")) << "the game plays on:\n" << r.out;
        EXPECT_TRUE(Says(r, "progress will NOT be kept")) << r.out << r.err;
        EXPECT_TRUE(Says(r, u.reason)) << r.out << r.err;
        EXPECT_TRUE(Says(r, data.string())) << "the message names the place";
        // Whatever stood in the way is left as it was.
        const fs::path precious =
            fs::is_directory(base / "data") ? base / "data/prefs.db/note" : base / "file";
        EXPECT_EQ(ReadBytes(precious), "precious");
    }
}

// Without the folder's lock a second game could write the same store: the run does not start,
// and says which folder and why.
TEST_F(DataDir, AFolderThatCannotBeLockedIsNoGameWithExitOne) {
    struct Unlockable {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // returns the --data-dir
        std::string reason;
    };
    const std::vector<Unlockable> cases = {
        {"the data directory is a file",
         [](const fs::path& d) {
             WriteFile((d / "file").string(), "precious");
             return d / "file";
         },
         "it is not a folder"},
        {"the data directory would be inside a file",
         [](const fs::path& d) {
             WriteFile((d / "file").string(), "precious");
             return d / "file" / "paintline";
         },
         "it is not a folder"},
        {"the data directory is a link to a missing folder",
         [](const fs::path& d) {
             fs::create_directory_symlink(d / "gone", d / "link");
             return d / "link";
         },
         "No such file or directory"},
    };
    for (const Unlockable& u : cases) {
        SCOPED_TRACE(u.what);
        const fs::path base = dir_ / ("case-" + std::to_string(&u - cases.data()));
        fs::create_directories(base);
        const fs::path data = u.make(base);

        const ProgramResult r = Run(data);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_TRUE(Says(r, "cannot lock the data folder '" + data.string() + "': " + u.reason))
            << r.err;
        EXPECT_EQ(r.out.find("level "), std::string::npos) << "no lock, no game:\n" << r.out;
        if (fs::exists(base / "file")) {
            EXPECT_EQ(ReadBytes(base / "file"), "precious");
        }
        EXPECT_FALSE(fs::exists(base / "gone")) << "a dangling link is not followed into a folder";
    }
}

TEST_F(DataDir, AnUnwritableAnalyticsFileCostsAWarningAndKeepsTheStore) {
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    fs::create_directories(data / "analytics.jsonl");  // a directory where the file belongs

    const ProgramResult r = Run(data);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Says(r, "cannot write the analytics file '" + (data / "analytics.jsonl").string()))
        << r.out << r.err;
    EXPECT_FALSE(Says(r, "progress will NOT be kept")) << "the store is fine";
    EXPECT_TRUE(PrintsLine(r, "level 2 won ")) << "play goes on from the stored level:\n" << r.out;
    StoreProbe store(data / "prefs.db");
    EXPECT_EQ(store.Int("Stats_MaxFinishedLevel"), 2) << "and its progress is stored";
    EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");
}

// A run cut off in the middle of an analytics line left it unfinished: the fragment is set aside,
// and the file goes on with whole lines only.
TEST_F(DataDir, ATornAnalyticsLineIsSetAsideAndNotFollowedByMore) {
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    const std::string whole = "{\"time\":\"2026-12-24T10:00:00.000Z\",\"sdk\":\"social\"}\n";
    const std::string torn = "{\"time\":\"2026-12-24T10:00:01.0";
    WriteFile((data / "analytics.jsonl").string(), whole + torn);

    const ProgramResult r = Run(data);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Says(r, "ended in an unfinished line")) << r.out << r.err;
    const auto aside = FilesStartingWith(data, "analytics.jsonl.torn-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), torn);
    const std::string now = ReadBytes(data / "analytics.jsonl");
    EXPECT_EQ(now.rfind(whole, 0), 0u) << "the whole lines before stay as they were";
    ASSERT_GT(now.size(), whole.size());
    EXPECT_EQ(now.back(), '\n');
    EXPECT_EQ(now.find(torn), std::string::npos);
}

// A file with no line end in its tail (here 1 GiB of zero bytes, sparse on disk) is not read
// through: it is set aside whole, at the cost of no memory.
TEST_F(DataDir, AHugeFileWithoutLineEndsIsSetAsideUnread) {
    const fs::path data = dir_ / "data";
    sturdiness::SeedProgress(data);
    WriteFile((data / "analytics.jsonl").string(), "");
    fs::resize_file(data / "analytics.jsonl", std::uintmax_t{1} << 30);

    const ProgramResult r = Run(data);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Says(r, "holds no whole line at its end; set it aside as")) << r.out << r.err;
    const auto aside = FilesStartingWith(data, "analytics.jsonl.torn-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), std::uintmax_t{1} << 30) << "set aside as it was";
    const std::string now = ReadBytes(data / "analytics.jsonl");
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now.front(), '{');
    EXPECT_EQ(now.back(), '\n');
    // Read through, the file alone would have cost a gigabyte.
    const std::size_t at = r.out.find("peak_rss_mib=");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(std::stod(r.out.substr(at + 13)), 900.0) << r.out.substr(at);
}

}  // namespace
