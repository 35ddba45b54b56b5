#pragma once
// Reads and seeds a prefs.db from outside the game, with SQLite itself, so a test sees exactly
// what is on disk and not what the store class makes of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"

namespace sturdiness {

class StoreProbe {
public:
    explicit StoreProbe(const std::filesystem::path& file) {
        // Read-write: reading a WAL database needs its -shm index, and opening one that a killed
        // process left behind recovers its journal.
        if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (db_)
            sqlite3_busy_timeout(db_, 5000);
    }
    ~StoreProbe() { sqlite3_close(db_); }
    StoreProbe(const StoreProbe&) = delete;
    StoreProbe& operator=(const StoreProbe&) = delete;

    bool open() const { return db_ != nullptr; }

    // "ok", or what SQLite's integrity check (or the open) found.
    std::string IntegrityCheck() const {
        if (!db_)
            return "cannot open the database";
        std::string verdict;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK)
            return sqlite3_errmsg(db_);
        int code = 0;
        while ((code = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            verdict += verdict.empty() ? "" : "; ";
            verdict += text ? text : "";
        }
        if (code != SQLITE_DONE)
            verdict = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        return verdict;
    }

    std::optional<std::int64_t> Int(const std::string& key) const {
        std::optional<std::int64_t> out;
        Query("SELECT value FROM prefs WHERE key = ?1 AND kind = 'int'", key, [&](sqlite3_stmt* s) {
            if (sqlite3_column_type(s, 0) == SQLITE_INTEGER)
                out = sqlite3_column_int64(s, 0);
        });
        return out;
    }

    std::optional<std::string> Text(const std::string& key) const {
        std::optional<std::string> out;
        Query("SELECT value FROM prefs WHERE key = ?1 AND kind = 'string'", key,
              [&](sqlite3_stmt* s) {
                  if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                      out = std::string(t);
              });
        return out;
    }

    // Every row as "key=kind:value", sorted by key: two snapshots compare as strings.
    std::string Dump() const {
        std::string out;
        if (!db_)
            return "<no database>";
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, kind, quote(value) FROM prefs ORDER BY key", -1,
                               &s, nullptr) != SQLITE_OK)
            return std::string("<") + sqlite3_errmsg(db_) + ">";
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                out += t ? t : "";
                out += c == 0 ? "=" : c == 1 ? ":" : "\n";
            }
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    template <typename Row>
    void Query(const char* sql, const std::string& key, Row&& row) const {
        if (!db_)
            return;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
            return;
        sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW)
            row(s);
        sqlite3_finalize(s);
    }

    sqlite3* db_ = nullptr;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files in `dir` whose names start with `prefix`.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

// Progress a player already has; bad input of any kind must not cost any of it.
inline void SeedProgress(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    auto prefs = engine::Prefs::OpenFile(dataDir / "prefs.db");
    ASSERT_TRUE(prefs->IsPersistent());
    prefs->SetInt("CoinsCount", 4321);
    prefs->SetInt("Stats_MaxFinishedLevel", 1);
    prefs->SetString("Sturdiness.Marker", "kept");
}

inline void ExpectProgressKept(const std::filesystem::path& dataDir) {
    EXPECT_TRUE(FilesStartingWith(dataDir, "prefs.db.corrupt").empty());
    StoreProbe store(dataDir / "prefs.db");
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_EQ(store.Int("CoinsCount"), 4321);
    EXPECT_EQ(store.Int("Stats_MaxFinishedLevel"), 1);
    EXPECT_EQ(store.Text("Sturdiness.Marker"), "kept");
}

}  // namespace sturdiness
