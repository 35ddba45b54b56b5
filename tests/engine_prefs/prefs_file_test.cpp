// The file store against damaged files, unusable directories, other processes and crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using prefs_test::PrefsFixture;
using prefs_test::ReadBytes;
using prefs_test::WriteBytes;

// Runs fixed test SQL on a file through a connection of its own.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// Fills a real prefs file large enough to span many pages, then overwrites one inner page.
void WriteDamagedPrefs(const fs::path& file) {
    {
        auto prefs = Prefs::OpenFile(file);
        ASSERT_TRUE(prefs->IsPersistent());
        for (int i = 0; i < 400; ++i)
            ASSERT_TRUE(prefs->SetString("key" + std::to_string(i), std::string(200, 'v')));
    }
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 8u * 4096u);
    for (std::size_t i = 4 * 4096; i < 5 * 4096; ++i)
        bytes[i] = static_cast<char>(i * 7 + 13);
    WriteBytes(file, bytes);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason = "";  // named in the warning
};

// Our own table with one row, then `extra` SQL of someone else's.
std::function<void(const fs::path&)> OwnTableAnd(std::string extra) {
    return [extra](const fs::path& f) {
        Sql(f,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
            "('int','float','string')), value);"
            "INSERT INTO prefs VALUES('CoinsCount', 'int', 50);" +
                extra);
    };
}

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class PrefsDamageTest : public PrefsFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, IsMovedAsideWhole_AndAFreshStoreStarts) {
    GetParam().make(File());
    WriteBytes(fs::path(File()) += "-wal", "stale journal bytes");
    const std::string original = ReadBytes(File());
    ASSERT_FALSE(original.empty());

    auto prefs = Prefs::Open(dir_);
    ASSERT_TRUE(prefs->IsPersistent()) << prefs->OpenProblem();
    const fs::path moved = prefs->MovedAside();
    const std::vector<std::string> aside = AsideNames();
    EXPECT_THAT(aside, ::testing::IsSupersetOf(
                           {moved.filename().string(), moved.filename().string() + "-wal"}));
    EXPECT_THAT(moved.filename().string(),
                ::testing::MatchesRegex(R"(prefs\.db\.corrupt-[0-9]{8}T[0-9]{6}Z)"));
    EXPECT_EQ(ReadBytes(moved), original);
    EXPECT_EQ(ReadBytes(fs::path(moved) += "-wal"), "stale journal bytes");
    EXPECT_TRUE(Logged("is damaged")) << prefs->OpenProblem();
    EXPECT_TRUE(Logged(moved.string()));
    EXPECT_TRUE(Logged(GetParam().reason)) << prefs->OpenProblem();

    EXPECT_FALSE(prefs->HasKey("key1"));
    ASSERT_TRUE(prefs->SetInt("after", 1));
    prefs.reset();
    messages_.clear();
    prefs = Prefs::Open(dir_);
    EXPECT_TRUE(prefs->OpenProblem().empty()) << prefs->OpenProblem();
    EXPECT_EQ(prefs->GetInt("after"), 1);
    EXPECT_EQ(AsideNames(), aside);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefsDamageTest,
    ::testing::Values(
        DamageCase{
            "Garbage",
            [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x5a') + "not a database"); }},
        DamageCase{"OtherTable",
                   [](const fs::path& f) {
                       Sql(f,
                           "CREATE TABLE scores(name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES('a', 1);");
                   }},
        DamageCase{"PrefsTableWithOtherColumns",
                   [](const fs::path& f) {
                       Sql(f,
                           "CREATE TABLE prefs(name TEXT, number INTEGER);"
                           "INSERT INTO prefs VALUES('a', 1);");
                   }},
        DamageCase{"PrefsView",
                   [](const fs::path& f) {
                       Sql(f, "CREATE VIEW prefs AS SELECT 'k' AS key, 'int' AS kind, 1 AS value");
                   }},
        DamageCase{"DamagedPage", [](const fs::path& f) { WriteDamagedPrefs(f); }},
        // Code in the file would run on our own statements: a trigger that undoes every write,
        // a view that takes a minute to read.
        DamageCase{"TriggerOnPrefs",
                   OwnTableAnd("CREATE TRIGGER freeze AFTER UPDATE ON prefs BEGIN "
                               "UPDATE prefs SET value = 0 WHERE key = new.key; END;"),
                   "trigger 'freeze'"},
        DamageCase{"ViewBesidesPrefs",
                   OwnTableAnd("CREATE VIEW slow AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                               "SELECT x + 1 FROM c) SELECT x FROM c;"),
                   "view 'slow'"},
        DamageCase{"IndexBesidesPrefs", OwnTableAnd("CREATE INDEX byvalue ON prefs(value);"),
                   "index 'byvalue'"},
        DamageCase{"TableBesidesPrefs", OwnTableAnd("CREATE TABLE extra(x);"), "table 'extra'"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(PrefsFixture, RepeatedDamageKeepsEveryDamagedFile) {
    WriteBytes(File(), std::string(4096, '\x01'));
    auto first = Prefs::Open(dir_);
    first.reset();
    WriteBytes(File(), std::string(4096, '\x02'));
    auto second = Prefs::Open(dir_);
    ASSERT_TRUE(second->IsPersistent());
    EXPECT_EQ(AsideNames().size(), 2u);
    EXPECT_EQ(ReadBytes(second->MovedAside()), std::string(4096, '\x02'));
}

// Files SQLite can use as they are: nothing is moved and nothing stored is lost.
TEST_F(PrefsFixture, UsableFilesStayInPlace) {
    WriteBytes(File(), "");  // an empty file is an empty database
    {
        auto prefs = Prefs::Open(dir_);
        EXPECT_TRUE(prefs->OpenProblem().empty()) << prefs->OpenProblem();
        ASSERT_TRUE(prefs->SetInt("a", 1));
    }
    auto prefs = Prefs::Open(dir_);
    EXPECT_TRUE(prefs->OpenProblem().empty()) << prefs->OpenProblem();
    EXPECT_EQ(prefs->GetInt("a"), 1);
    EXPECT_TRUE(AsideNames().empty());
    EXPECT_TRUE(messages_.empty());
}

// Rows edited by hand so the value does not fit the kind read as the default, are named in a
// warning, and stay stored.
TEST_F(PrefsFixture, MisfitRowsReadAsDefaultAndAreReported) {
    Prefs::Open(dir_)->SetInt("good", 5);
    Sql(File(),
        "INSERT INTO prefs VALUES('text int', 'int', 'abc');"
        "INSERT INTO prefs VALUES('huge int', 'int', 4294967296);"
        "INSERT INTO prefs VALUES('blob string', 'string', x'00ff');"
        "INSERT INTO prefs VALUES('null float', 'float', NULL);"
        "INSERT INTO prefs VALUES('whole float', 'float', 2);");
    auto prefs = Prefs::Open(dir_);
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->MovedAside().empty());
    EXPECT_TRUE(Logged("4 entries"));
    for (const char* key : {"'text int'", "'huge int'", "'blob string'", "'null float'"})
        EXPECT_TRUE(Logged(key)) << key;
    EXPECT_FALSE(Logged("'good'"));
    EXPECT_FALSE(Logged("'whole float'"));

    EXPECT_EQ(prefs->GetInt("text int", -1), -1);
    EXPECT_EQ(prefs->GetInt("huge int", -1), -1);
    EXPECT_EQ(prefs->GetString("blob string", "d"), "d");
    EXPECT_EQ(prefs->GetFloat("null float", -1.0f), -1.0f);
    EXPECT_EQ(prefs->GetFloat("whole float"), 2.0f);
    EXPECT_TRUE(prefs->HasKey("huge int"));
    EXPECT_EQ(prefs->GetInt("good"), 5);
}

TEST_F(PrefsFixture, UnwritableDataDirectoryPlaysOnInMemory_AndSaysSo) {
    const fs::path blocker = dir_ / "a file";
    WriteBytes(blocker, "x");
    const fs::path dataDir = blocker / "sub";  // cannot be created, even by root

    auto prefs = Prefs::Open(dataDir);
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->File().empty());
    EXPECT_NE(prefs->OpenProblem().find("progress will NOT be kept"), std::string::npos);
    EXPECT_TRUE(Logged("progress will NOT be kept"));
    EXPECT_TRUE(Logged((dataDir / "prefs.db").string()));

    ASSERT_TRUE(prefs->SetInt("CoinsCount", 10));
    ASSERT_TRUE(prefs->SetString("s", "t"));
    EXPECT_EQ(prefs->GetInt("CoinsCount"), 10);
    EXPECT_EQ(prefs->GetString("s"), "t");
    EXPECT_EQ(prefs->GetFloat("CoinsCount", 1.0f), 1.0f);
    EXPECT_EQ(ReadBytes(blocker), "x");
}

// Something SQLite cannot open is not damage: it falls back to memory and is left alone.
TEST_F(PrefsFixture, UnopenableFileIsLeftAlone) {
    fs::create_directories(File() / "inside");
    auto prefs = Prefs::Open(dir_);
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_TRUE(Logged("progress will NOT be kept"));
    EXPECT_TRUE(fs::is_directory(File() / "inside"));
    EXPECT_TRUE(AsideNames().empty());
    EXPECT_TRUE(prefs->SetInt("k", 1));
}

TEST_F(PrefsFixture, OpenCreatesMissingDirectories) {
    const fs::path nested = dir_ / "a" / "b";
    {
        auto prefs = Prefs::Open(nested);
        ASSERT_TRUE(prefs->IsPersistent()) << prefs->OpenProblem();
        EXPECT_EQ(prefs->File(), nested / "prefs.db");
        ASSERT_TRUE(prefs->SetInt("k", 3));
    }
    EXPECT_EQ(Prefs::Open(nested)->GetInt("k"), 3);
}

// The store reads the file once; what it has committed is what the next store starts from.
TEST_F(PrefsFixture, AStoreStartsFromWhatAnEarlierOneCommitted) {
    auto first = Prefs::Open(dir_);
    ASSERT_TRUE(first->SetInt("coins", 10));
    ASSERT_TRUE(first->SetFloat("time", 2.5f));
    ASSERT_TRUE(first->DeleteKey("coins"));
    ASSERT_TRUE(first->SetInt("coins", 20));
    auto second = Prefs::Open(dir_);
    EXPECT_EQ(second->GetInt("coins"), 20);
    EXPECT_EQ(second->GetFloat("time"), 2.5f);
}

// Another connection holds the write lock; a second game writing meanwhile waits for it.
TEST_F(PrefsFixture, WriterWaitsForAnotherConnectionsLock) {
    Prefs::Open(dir_)->SetInt("start", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 'int', 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    auto second = Prefs::Open(dir_);
    ASSERT_TRUE(second->IsPersistent()) << second->OpenProblem();
    EXPECT_EQ(second->GetInt("start"), 1);  // readers are not blocked by a writer
    std::atomic<bool> done{false};
    bool stored = false;
    std::thread writer([&] {
        stored = second->SetInt("waiting", 2);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load()) << "the write should still be waiting for the lock";
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    writer.join();
    sqlite3_close(holder);

    EXPECT_TRUE(stored);
    EXPECT_EQ(second->GetInt("waiting"), 2);
    EXPECT_TRUE(messages_.empty());
    second.reset();
    auto third = Prefs::Open(dir_);
    EXPECT_EQ(third->GetInt("waiting"), 2);
    EXPECT_EQ(third->GetInt("held"), 7);
}

// A child process sets keys one after another and reports each set the moment it returns; it is
// killed with SIGKILL mid-stream. Every reported set is there afterwards, in a clean file.
TEST_F(PrefsFixture, EverySetSurvivesSigkillRightAfterItReturns) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto prefs = Prefs::Open(dir_);
        if (!prefs->IsPersistent())
            _exit(3);
        for (int i = 0;; ++i) {
            if (!prefs->SetInt("key" + std::to_string(i), i))
                _exit(4);
            const char done = 1;
            if (write(pipeFds[1], &done, 1) != 1)
                _exit(5);
        }
    }
    close(pipeFds[1]);
    int acknowledged = 0;
    char byte = 0;
    while (acknowledged < 50 && read(pipeFds[0], &byte, 1) == 1)
        ++acknowledged;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    while (read(pipeFds[0], &byte, 1) == 1)  // sets reported before the signal landed
        ++acknowledged;
    close(pipeFds[0]);
    ASSERT_GE(acknowledged, 50);

    auto prefs = Prefs::Open(dir_);
    ASSERT_TRUE(prefs->IsPersistent());
    EXPECT_TRUE(prefs->OpenProblem().empty()) << prefs->OpenProblem();
    for (int i = 0; i < acknowledged; ++i)
        ASSERT_EQ(prefs->GetInt("key" + std::to_string(i), -1), i) << "key" << i;
}

}  // namespace

namespace {

// Reads the committed rows with a connection of its own: what a kill right now would leave.
int CommittedInt(const fs::path& file, const std::string& key, int missing) {
    sqlite3* db = nullptr;
    int value = missing;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Sets that belong together reach the file together when the outermost batch ends.
TEST_F(PrefsFixture, ABatchCommitsItsSetsTogether) {
    auto prefs = Prefs::Open(dir_);
    ASSERT_TRUE(prefs->SetInt("CoinsCount", 5000));
    {
        Prefs::Batch purchase(*prefs);
        prefs->SetInt("CoinsCount", 3800);
        {
            Prefs::Batch inner(*prefs);
            prefs->SetInt("PlayerCapacityLevel", 2);
        }
        EXPECT_EQ(prefs->GetInt("PlayerCapacityLevel"), 2);  // held at once
        EXPECT_EQ(CommittedInt(File(), "CoinsCount", -1), 5000);
        EXPECT_EQ(CommittedInt(File(), "PlayerCapacityLevel", -1), -1);
    }
    EXPECT_EQ(CommittedInt(File(), "CoinsCount", -1), 3800);
    EXPECT_EQ(CommittedInt(File(), "PlayerCapacityLevel", -1), 2);
}

struct ClampCase {
    const char* name;
    int stored;
    int expected;
    bool warns;
};

void PrintTo(const ClampCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefsClampTest : public PrefsFixture, public ::testing::WithParamInterface<ClampCase> {};

// A stored value outside its range is played as the nearest bound, with one warning naming the
// key; the file keeps what it holds until the key is set again.
TEST_P(PrefsClampTest, StoredValueIsBroughtIntoRange) {
    Prefs::Open(dir_)->SetInt("UpgradeLevel", GetParam().stored);
    messages_.clear();
    auto prefs = Prefs::Open(dir_);
    EXPECT_EQ(prefs->ClampInt("UpgradeLevel", 1, 100), GetParam().warns);
    EXPECT_EQ(prefs->GetInt("UpgradeLevel"), GetParam().expected);
    EXPECT_EQ(messages_.size(), GetParam().warns ? 1u : 0u);
    if (GetParam().warns) {
        EXPECT_TRUE(Logged("'UpgradeLevel'"));
    }
    EXPECT_EQ(CommittedInt(File(), "UpgradeLevel", 0), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PrefsClampTest,
    ::testing::Values(ClampCase{"Inside", 50, 50, false}, ClampCase{"AtTop", 100, 100, false},
                      ClampCase{"Huge", 2147483647, 100, true}, ClampCase{"Negative", -5, 1, true},
                      ClampCase{"Lowest", -2147483647 - 1, 1, true}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

TEST_F(PrefsFixture, ClampLeavesMissingKeysAndOtherKindsAlone) {
    auto prefs = Prefs::Open(dir_);
    prefs->SetString("name", "x");
    EXPECT_FALSE(prefs->ClampInt("missing", 1, 100));
    EXPECT_FALSE(prefs->ClampInt("name", 1, 100));
    EXPECT_FALSE(prefs->HasKey("missing"));
    EXPECT_EQ(prefs->GetString("name"), "x");
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
