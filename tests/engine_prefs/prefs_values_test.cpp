// Values, kinds and keys behave the same in memory and on file, and survive a reopen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

namespace {

// Built by appending: GCC 12 at -O3 reports a bogus overlap for `"v" + std::to_string(n)`.
std::string Key(char prefix, long long n) {
    // The count-and-character constructor starts the key with one letter, so Key('v', -1) gives
    // "v-1".
    std::string key(1, prefix);
    key += std::to_string(n);
    return key;
}

using engine::Prefs;

enum class Backend { Memory, File };

// Every TEST_P on this fixture runs once for each backend, so a test body may only expect what
// both stores do.
class PrefsValuesTest : public prefs_test::PrefsFixture,
                        public ::testing::WithParamInterface<Backend> {
protected:
    // The base SetUp has to run first because Make opens the file store in dir_, which it creates.
    void SetUp() override {
        PrefsFixture::SetUp();
        prefs_ = Make();
        ASSERT_TRUE(prefs_->OpenProblem().empty()) << prefs_->OpenProblem();
        ASSERT_EQ(prefs_->IsPersistent(), GetParam() == Backend::File);
    }

    std::unique_ptr<Prefs> Make() const {
        return GetParam() == Backend::File ? Prefs::Open(dir_) : Prefs::InMemory();
    }

    // Closes and reopens a file store; a memory store stays as it is.
    void Reopen() {
        if (GetParam() == Backend::File) {
            // The old store is destroyed before the new one opens. Assigning Make() directly would
            // open the file a second time while the first store still held it.
            prefs_.reset();
            prefs_ = Make();
            // A failed ASSERT here returns from Reopen only; the calling test goes on with its
            // next line.
            ASSERT_TRUE(prefs_->OpenProblem().empty()) << prefs_->OpenProblem();
        }
    }

    std::unique_ptr<Prefs> prefs_;
};

TEST_P(PrefsValuesTest, MissingKeysReadAsTheDefault) {
    EXPECT_FALSE(prefs_->HasKey("none"));
    EXPECT_EQ(prefs_->GetInt("none"), 0);
    EXPECT_EQ(prefs_->GetInt("none", 7), 7);
    EXPECT_EQ(prefs_->GetFloat("none"), 0.0f);
    EXPECT_EQ(prefs_->GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(prefs_->GetString("none"), "");
    EXPECT_EQ(prefs_->GetString("none", "fallback"), "fallback");
}

TEST_P(PrefsValuesTest, EachKindReadsOnlyAsItselfOthersGiveTheDefault) {
    ASSERT_TRUE(prefs_->SetInt("i", 42));
    ASSERT_TRUE(prefs_->SetFloat("f", 1.5f));
    ASSERT_TRUE(prefs_->SetString("s", "12"));
    Reopen();

    // The defaults below differ from the stored values, so a converted value, such as 42 read as
    // 42.0f, can't pass for the default.
    EXPECT_EQ(prefs_->GetInt("i", -1), 42);
    EXPECT_EQ(prefs_->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs_->GetString("i", "d"), "d");

    EXPECT_EQ(prefs_->GetInt("f", -1), -1);
    EXPECT_EQ(prefs_->GetFloat("f", -1.0f), 1.5f);
    EXPECT_EQ(prefs_->GetString("f", "d"), "d");

    // A string that looks like a number is still a string.
    EXPECT_EQ(prefs_->GetInt("s", -1), -1);
    EXPECT_EQ(prefs_->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(prefs_->GetString("s", "d"), "12");

    for (const char* key : {"i", "f", "s"})
        EXPECT_TRUE(prefs_->HasKey(key)) << key;
}

TEST_P(PrefsValuesTest, IntsKeepTheirFullRange) {
    // Zero, both signs and both ends of int show a value that was narrowed or lost its sign on the
    // way to the file.
    const int values[] = {0, -1, 1, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max()};
    for (int value : values)
        ASSERT_TRUE(prefs_->SetInt(Key('v', value), value));
    Reopen();
    // 12345 is not among the values, so a missing key can't look like a correct read.
    for (int value : values)
        EXPECT_EQ(prefs_->GetInt(Key('v', value), 12345), value);
}

TEST_P(PrefsValuesTest, FloatsReadBackBitExact) {
    // The patterns are kept as integers because float comparison would miss the point: a NaN never
    // equals itself, and -0.0f equals 0.0f. The literal 16777217.0f has no exact float and rounds
    // to 16777216, which is 2 to the 24th.
    const std::uint32_t patterns[] = {
        std::bit_cast<std::uint32_t>(0.1f),
        std::bit_cast<std::uint32_t>(-0.0f),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::denorm_min()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::min()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::lowest()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()),
        std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity()),
        std::bit_cast<std::uint32_t>(16777217.0f),
        0x7fc00000u,  // quiet NaN
        0xffc00001u,  // negative NaN with a payload
        0x7f800001u,  // signalling NaN
    };
    // The key is the pattern in decimal, so 0.1f, with bits 0x3dcccccd, is stored under
    // "f1036831949". This also gives every NaN its own key.
    for (std::uint32_t bits : patterns)
        ASSERT_TRUE(prefs_->SetFloat(Key('f', bits), std::bit_cast<float>(bits)));
    Reopen();
    for (std::uint32_t bits : patterns) {
        const float read = prefs_->GetFloat(Key('f', bits), 3.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), bits) << std::hex << bits;
    }
}

TEST_P(PrefsValuesTest, StringsKeepEveryByte) {
    // The string with a NUL inside passes its length, 3 + 1 + 6 = 10 bytes, because construction
    // from the literal alone would stop after "nul". The long string checks that size is no limit
    // at 100000 bytes.
    const std::string values[] = {"",
                                  "plain",
                                  std::string("nul\0inside", 10),
                                  "multi\nline\ttext",
                                  "\xc3\xa9t\xc3\xa9 \xf0\x9f\x8e\xa8",
                                  std::string(100000, 'x')};
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(prefs_->SetString(Key('s', i), values[i]));
    Reopen();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_TRUE(prefs_->HasKey(Key('s', i)));
        // The default matches none of the values, so a lost key fails here instead of passing.
        EXPECT_EQ(prefs_->GetString(Key('s', i), "default"), values[i]) << i;
    }
}

TEST_P(PrefsValuesTest, SettingAgainReplacesValueAndKind) {
    ASSERT_TRUE(prefs_->SetInt("k", 1));
    ASSERT_TRUE(prefs_->SetInt("k", 2));
    EXPECT_EQ(prefs_->GetInt("k"), 2);

    // Changing the kind must remove the old int as well, so GetInt falls back to -1 after the
    // reopen.
    ASSERT_TRUE(prefs_->SetString("k", "now text"));
    Reopen();
    EXPECT_EQ(prefs_->GetInt("k", -1), -1);
    EXPECT_EQ(prefs_->GetString("k"), "now text");

    // This set comes after the reopen, so on the file backend it replaces a row that an earlier
    // store wrote.
    ASSERT_TRUE(prefs_->SetFloat("k", 0.25f));
    EXPECT_EQ(prefs_->GetString("k", "d"), "d");
    EXPECT_EQ(prefs_->GetFloat("k"), 0.25f);
}

TEST_P(PrefsValuesTest, DeleteRemovesOneKeyAndDeleteAllEvery) {
    ASSERT_TRUE(prefs_->SetInt("a", 1));
    ASSERT_TRUE(prefs_->SetFloat("b", 2.0f));
    ASSERT_TRUE(prefs_->SetString("c", "3"));

    ASSERT_TRUE(prefs_->DeleteKey("a"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(prefs_->DeleteKey("never there"));
    Reopen();
    EXPECT_FALSE(prefs_->HasKey("a"));
    EXPECT_EQ(prefs_->GetInt("a", 9), 9);
    EXPECT_TRUE(prefs_->HasKey("b"));
    EXPECT_TRUE(prefs_->HasKey("c"));

    ASSERT_TRUE(prefs_->DeleteAll());
    Reopen();
    EXPECT_FALSE(prefs_->HasKey("b"));
    EXPECT_FALSE(prefs_->HasKey("c"));
    // The store stays usable after DeleteAll, and a key deleted earlier can be set again.
    ASSERT_TRUE(prefs_->SetInt("a", 4));
    EXPECT_EQ(prefs_->GetInt("a"), 4);
}

// Keys and values that would change the statement if they were spliced into SQL text.
TEST_P(PrefsValuesTest, KeysAndValuesAreTakenVerbatim) {
    // Besides quotes and whole statements, the list has the LIKE wildcards % and _, and ?1, which
    // is SQLite's syntax for a numbered parameter. The last key gives its length, 3 + 1 + 3 = 7,
    // to keep the bytes after the NUL.
    const std::string keys[] = {
        "it's",
        "\"quoted\"",
        "x' OR '1'='1",
        "'); DROP TABLE prefs; --",
        "k'; DELETE FROM prefs; SELECT '",
        "%",
        "_",
        "?1",
        "",
        std::string("nul\0key", 7),
    };
    ASSERT_TRUE(prefs_->SetInt("bystander", 99));
    // Each text is used once as a key and once as a value. The index stored under it tells the
    // keys apart: if "%" (5) and "_" (6) fell together, one of them would read back the wrong
    // number.
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_TRUE(prefs_->SetInt(keys[i], static_cast<int>(i))) << keys[i];
        ASSERT_TRUE(prefs_->SetString("value" + std::to_string(i), keys[i]));
    }
    Reopen();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(prefs_->GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
        EXPECT_EQ(prefs_->GetString("value" + std::to_string(i)), keys[i]);
    }
    EXPECT_EQ(prefs_->GetInt("bystander"), 99);
    // These two would exist if a key had been cut at its quote or at its NUL byte.
    EXPECT_FALSE(prefs_->HasKey("x"));
    EXPECT_FALSE(prefs_->HasKey("nul"));

    // Deleting a key that looks like a pattern or a condition removes that key only.
    ASSERT_TRUE(prefs_->DeleteKey("%"));
    // Taken as a condition, this text would be true for every row, so the surviving bystander
    // shows it was compared as plain text.
    ASSERT_TRUE(prefs_->DeleteKey("x' OR '1'='1"));
    EXPECT_FALSE(prefs_->HasKey("%"));
    EXPECT_TRUE(prefs_->HasKey("_"));
    EXPECT_EQ(prefs_->GetInt("bystander"), 99);

    // Empty keys from a null view and from an empty string are the same single key.
    ASSERT_TRUE(prefs_->SetInt(std::string_view{}, 5));
    EXPECT_EQ(prefs_->GetInt(""), 5);
}

// The generator names the runs Memory and File, giving full names such as
// Backends/PrefsValuesTest.IntsKeepTheirFullRange/File.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsValuesTest,
                         ::testing::Values(Backend::Memory, Backend::File),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return info.param == Backend::Memory ? "Memory" : "File";
                         });

// The file holds exactly the documented table, with keys stored as given.
using PrefsFileLayoutTest = prefs_test::PrefsFixture;

TEST_F(PrefsFileLayoutTest, FileHoldsTheDocumentedTable) {
    {
        // The inner scope closes the store before SQLite opens the file directly below, so the
        // checks see what is left after a normal close.
        auto prefs = Prefs::Open(dir_);
        ASSERT_TRUE(prefs->SetString("it's", "v"));
        ASSERT_TRUE(prefs->SetInt("n", 3));
    }
    sqlite3* db = nullptr;
    // Opening read-only means the check can't create or change the file; a missing database is an
    // error here.
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // sqlite3_exec calls this once per result row. The lambda captures nothing so that it converts
    // to the plain function pointer the C API takes, and the vector comes in through the void
    // pointer.
    auto collect = [](void* out, int count, char** values, char**) {
        std::string row;
        // Joins the columns with "|", giving rows such as "n|int|integer". SQLite hands over a
        // null pointer for an SQL NULL, which std::string can't take.
        for (int i = 0; i < count; ++i)
            row += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        // Any other return value would make sqlite3_exec stop and report an abort.
        return 0;
    };
    // All three queries append to the same vector, so their order here must match the order of the
    // expected rows. The table definition is compared as text, so even a change in its spacing
    // fails the test.
    ASSERT_EQ(sqlite3_exec(db, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'", collect, &rows,
                           nullptr),
              SQLITE_OK);
    // WAL mode is recorded in the database file, so this separate connection sees it as well.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode", collect, &rows, nullptr), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value in the storage class it
    // was given; typeof shows that an int is stored as an integer and not as text.
    ASSERT_EQ(sqlite3_exec(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", collect,
                           &rows, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::vector<std::string> expected = {
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
        "('int','float','string')), value)",
        "wal",
        "it's|string|text",
        "n|int|integer",
    };
    EXPECT_EQ(rows, expected);
}

}  // namespace
