#include "engine/prefs/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/text_escape.h"
#include "engine/prefs/player_prefs.h"

#if defined(__EMSCRIPTEN__)
extern "C" void paintline_web_store_committed(void);  // engine/platform/web_library.js
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxNamedMisfits = 5;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
    "('int','float','string')), value)";
// The table as SQLite keeps it after kCreateTable (which it stores without "IF NOT EXISTS"). Only
// this exact table is ours: a constraint of anyone else's could refuse our writes later.
constexpr std::string_view kStoredTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
    "('int','float','string')), value)";

// Indexed by Prefs::Statement. Keys and values are always bound, never part of the text.
constexpr const char* kStatementSql[] = {
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'float', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'string', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

constexpr const char* kLoadSql = "SELECT key, kind, value FROM prefs";

bool IsDamage(int code) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, which is SQLITE_CORRUPT.
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its size. Using the count also keeps text with embedded zero bytes whole.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Compares as SQLite compares identifiers, folding only ASCII letters, so the result does not
// depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Runs one of our own fixed statements, calling `row` for each result row. Returns an SQLite code.
template <typename Row>
int Each(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW)
            row(statement);
        // SQLITE_DONE is the normal end of the rows; callers then need to test only for SQLITE_OK.
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    // Also runs when prepare failed, where the statement is still null and finalizing does
    // nothing.
    sqlite3_finalize(statement);
    return code;
}

int Exec(sqlite3* db, const char* sql) {
    return Each(db, sql, [](sqlite3_stmt*) {});
}

// The message belongs to the connection, so this must be called before Close; without a connection
// only the general text for the code is left.
std::string ErrorText(sqlite3* db, int code) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Resets a statement and drops its bindings when the call using it ends, so no bound key or
// value outlives the call and the next call starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        // A reset alone keeps the bound values, so the bindings are cleared separately.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    // Borrowed; Prefs::Close finalizes it.
    sqlite3_stmt* statement_;
};

// SQLite binds a null pointer as NULL, not as an empty text.
const char* TextData(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself rather than its target, so a dangling symbolic link still counts as
    // a name in use.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    // Appends to the file name without a separator, so 'a.db' with '-wal' becomes 'a.db-wal', the
    // name SQLite gives the journal.
    out += std::string(suffix);
    return out;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The stamp has no colons or spaces, so it fits in a file name; with a four-digit year it
    // takes 16 characters plus the terminator.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves a damaged database and its side files out of the way, keeping them together under a name
// SQLite would still open as one database. Never overwrites an earlier one.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& problem) {
    // Two moves within the same second would get the same stamp. The loop then tries '-2', '-3'
    // and so on, each added to the base name rather than to the previous try. The side names are
    // tested too, since a rename would replace an existing file.
    const fs::path base = WithSuffix(file, ".corrupt-" + UtcStamp());
    aside = base;
    for (int n = 2;
         Exists(aside) || Exists(WithSuffix(aside, "-wal")) || Exists(WithSuffix(aside, "-shm"));
         ++n)
        aside = WithSuffix(base, fmt::format("-{}", n));

    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        problem = fmt::format("could not move it aside: {}", ec.message());
        return false;
    }
    // A journal left behind would be replayed into the fresh database, so it must go too.
    const fs::path wal = WithSuffix(file, "-wal");
    if (Exists(wal)) {
        fs::rename(wal, WithSuffix(aside, "-wal"), ec);
        if (ec) {
            problem = fmt::format("moved it aside as '{}' but not its journal '{}': {}",
                                  aside.string(), wal.string(), ec.message());
            return false;
        }
    }
    const fs::path shm = WithSuffix(file, "-shm");
    if (Exists(shm)) {
        fs::rename(shm, WithSuffix(aside, "-shm"), ec);
        if (ec)
            fs::remove(shm, ec);  // only an index SQLite rebuilds from the journal
    }
    return true;
}

// A journal that holds frames not yet in the database file.
bool HasJournal(const fs::path& file) {
    std::error_code ec;
    const fs::path wal = WithSuffix(file, "-wal");
    // An empty journal holds no frames, so it counts as none.
    return fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
}

// "file:" URI of a path, for SQLite's immutable open.
std::string ImmutableUri(const fs::path& file) {
    // Percent-encodes what would change the meaning of the URI: a space becomes %20, '%' becomes
    // %25, and a raw '?' or '#' would end the path early. Bytes from 0x7F up are encoded one by
    // one.
    const std::string path = fs::absolute(file).string();
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned>(u));
        else
            uri += c;
    }
    return uri + "?immutable=1";
}

}  // namespace

// Makes sure the directory is there, then leaves the rest to OpenFile. The result is never null:
// each failure yields a memory-only store with its reason logged.
std::unique_ptr<Prefs> Prefs::Open(const fs::path& dataDir) {
    std::string problem;
    if (dataDir.empty()) {
        problem = "no data directory given";
    } else {
        std::error_code ec;
        const fs::file_status status = fs::status(dataDir, ec);
        if (fs::exists(status) && !fs::is_directory(status)) {
            problem =
                fmt::format("the data directory '{}' is a file, not a directory", dataDir.string());
        } else {
            // A directory that already exists is not an error here, so only the error code is
            // tested, not the return value.
            fs::create_directories(dataDir, ec);
            if (ec)
                problem = fmt::format("cannot create the data directory '{}': {}", dataDir.string(),
                                      ec.message());
            else if (!fs::is_directory(dataDir, ec))
                problem =
                    fmt::format("the data directory '{}' is not a directory", dataDir.string());
        }
    }
    if (problem.empty())
        return OpenFile(dataDir / kFileName);

    std::unique_ptr<Prefs> prefs(new Prefs());
    // The path serves only the message here; no file is opened.
    prefs->FallBackToMemory(dataDir / kFileName, problem);
    return prefs;
}
std::unique_ptr<Prefs> Prefs::OpenFile(const fs::path& file) {
    std::unique_ptr<Prefs> prefs(new Prefs());
    std::string problem;
    // SQLite only says "unable to open database file" for these; whatever is there is left alone.
    std::error_code ec;
    // Follows symbolic links, so a link to a regular file is accepted. A file that does not exist
    // passes both tests below and is created by AttachFile.
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        prefs->FallBackToMemory(file, "it is a directory, not a database file");
        return prefs;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        prefs->FallBackToMemory(file, "it is not a regular file");
        return prefs;
    }
    Attach result = prefs->AttachFile(file, problem);
    if (result == Attach::Damaged) {
        // Keep the damaged file and its journal exactly as found: no checkpoint into it on close.
        sqlite3_db_config(prefs->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        prefs->Close();
        // Entries may already be loaded when the damage shows up, for instance at the journal
        // switch, and must not leak into the fresh store.
        prefs->values_.clear();
        fs::path aside;
        std::string moveProblem;
        if (MoveAside(file, aside, moveProblem)) {
            prefs->movedAside_ = aside;
            prefs->openProblem_ = fmt::format(
                "Prefs: {} is damaged or not a prefs store ({}); moved it aside as {} and "
                "started a fresh store",
                Quote(file.string()), problem, Quote(aside.string()));
            Log::Warning(prefs->openProblem_);
            problem.clear();
            // The old name is free now, so this attempt creates a new database. It is the only
            // retry: if it reports damage again, the code falls through to the memory store.
            result = prefs->AttachFile(file, problem);
        } else {
            problem = fmt::format("damaged: {}; {}", problem, moveProblem);
            result = Attach::Unusable;
        }
    }
    if (result == Attach::Ok) {
        prefs->file_ = file;
        // Set only once AttachFile has prepared the statements, because Commit steps them whenever
        // this is true.
        prefs->writable_ = true;
        return prefs;
    }
    if (result == Attach::ReadOnly) {
        // What is stored is played from; nothing new reaches the file.
        prefs->Close();
        prefs->file_ = file;
        prefs->openProblem_ = fmt::format(
            "Prefs: cannot write {} ({}); playing from the progress stored there, new progress "
            "will NOT be kept",
            Quote(file.string()), problem);
        Log::Warning(prefs->openProblem_);
        return prefs;
    }

    prefs->FallBackToMemory(file, problem);
    return prefs;
}

std::unique_ptr<Prefs> Prefs::InMemory() {
    std::unique_ptr<Prefs> prefs(new Prefs());
    prefs->AttachMemory();
    return prefs;
}

Prefs::Prefs() {
    constexpr std::size_t kSpareKeys = 32;
    constexpr std::size_t kKeyRoom = 64;
    spareKeys_.reserve(kSpareKeys);
    Values made;
    for (std::size_t i = 0; i < kSpareKeys; ++i) {
        std::string key;
        key.reserve(kKeyRoom);
        made.emplace(std::move(key), Entry{});
        spareKeys_.push_back(made.extract(made.begin()));
    }
}

Prefs::~Prefs() {
    // Uninstalls first, so PlayerPrefs no longer hands out this store while it is torn down.
    // Commit then gives unsaved changes a last try, even before the retry time, and needs the
    // connection that Close ends.
    PlayerPrefs::Release(this);
    Commit();
    Close();
}

Prefs::Attach Prefs::AttachFile(const fs::path& file, std::string& problem) {
    const std::string name = file.string();
    int code =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool readOnly = false;
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        Close();
        // A file we may read but not write (read-only folder or file, a full disk) still holds
        // the player's progress.
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            return Attach::Unusable;
        code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (code != SQLITE_OK) {
            problem += fmt::format("; read-only: {}", ErrorText(db_, code));
            Close();
            return Attach::Unusable;
        }
        readOnly = true;
    }
    // The schema is checked below, but nothing stored in it may run our statements' side effects.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    Attach result = CheckIntegrity(problem);
    if (result == Attach::Unusable && !readOnly) {
        // A WAL store in a folder that cannot be written fails here, before any write: read it
        // read-only.
        const std::string first = problem;
        Close();
        problem.clear();
        code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        if (code != SQLITE_OK) {
            problem = fmt::format("{}; read-only: {}", first, ErrorText(db_, code));
            Close();
            return Attach::Unusable;
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        readOnly = true;
        result = CheckIntegrity(problem);
        const bool journal = HasJournal(file);
        if (result == Attach::Unusable && journal && !Exists(WithSuffix(file, "-shm"))) {
            // Its journal holds progress the file alone does not, and SQLite cannot make the
            // journal's index in this folder: read a private copy of both instead.
            Close();
            if (OpenPrivateCopy(file, problem))
                result = CheckIntegrity(problem);
        }
        if (result == Attach::Unusable && !journal) {
            // Even a read-only open of a WAL store needs its index file, which a read-only or
            // full disk cannot give. With no journal the file alone holds everything: read it
            // as a file nobody changes.
            Close();
            code = sqlite3_open_v2(ImmutableUri(file).c_str(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (code == SQLITE_OK) {
                sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
                result = CheckIntegrity(problem);
            } else {
                problem = ErrorText(db_, code);
            }
        }
        if (result == Attach::Ok)
            problem = first;
        else if (result == Attach::Unusable)
            problem = fmt::format("{}; read-only: {}", first, problem);
    }
    if (result != Attach::Ok)
        return result;
    bool create = false;
    result = CheckSchema(create, problem);
    if (result != Attach::Ok)
        return result;
    if (!create && !Load(file, problem))
        return Attach::Unusable;
    if (readOnly || sqlite3_db_readonly(db_, "main") == 1) {
        if (problem.empty())
            problem = "the file is read-only";
        return Attach::ReadOnly;
    }

    // WAL with synchronous=NORMAL: a commit has written its frames to the -wal file (into the OS
    // page cache) before the call returns, and fsync happens only at checkpoints. A process that
    // crashes or is killed right after a set therefore loses nothing; only a power cut or OS crash
    // can drop the last few commits, and the file stays consistent even then.
    std::string mode;
    code = Each(db_, "PRAGMA journal_mode=WAL",
                [&](sqlite3_stmt* statement) { mode = ColumnText(statement, 0); });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::ReadOnly;
    }
    if (!SameName(mode, "wal"))
        Log::Warning(fmt::format(
            "Prefs: {} cannot use a WAL journal (journal mode is '{}'); every set is still "
            "committed on its own",
            Quote(name), mode));
    code = Exec(db_, "PRAGMA synchronous=NORMAL");
#if defined(__EMSCRIPTEN__)
    // The page copies every file of the store to IndexedDB after each commit, and the folder
    // lives in memory that grows by copying: a journal left to reach its usual thousand pages
    // makes each copy megabytes. Checkpointed and cut back often, it stays a few pages.
    if (code == SQLITE_OK)
        code = Exec(db_, "PRAGMA wal_autocheckpoint=16");
    if (code == SQLITE_OK)
        code = Exec(db_, "PRAGMA journal_size_limit=65536");
#endif
    if (code == SQLITE_OK && create)
        code = Exec(db_, kCreateTable);
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::ReadOnly;
    }
    return Prepare(problem) ? Attach::Ok : Attach::Unusable;
}

// SQLite answers a sound database with the single row 'ok' and otherwise with rows describing
// problems, of which the first is kept. A failing code means damage only if IsDamage says so: a
// locked file gives SQLITE_BUSY, ends as Unusable and is therefore not moved aside.
Prefs::Attach Prefs::CheckIntegrity(std::string& problem) {
    std::string verdict;
    const int code = Each(db_, "PRAGMA integrity_check", [&](sqlite3_stmt* statement) {
        if (verdict.empty())
            verdict = ColumnText(statement, 0);
    });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (verdict != "ok") {
        problem = "integrity check: " + verdict;
        return Attach::Damaged;
    }
    return Attach::Ok;
}

Prefs::Attach Prefs::CheckSchema(bool& create, std::string& problem) {
    // Only our own table (and the index of its key) may be there: a trigger or view would run
    // code of the file's author on our reads and writes, another table means another file.
    std::string prefsType;
    std::string prefsSql;
    std::string other;
    int code = Each(
        db_, "SELECT type, name, tbl_name, sql FROM sqlite_schema", [&](sqlite3_stmt* statement) {
            const std::string type = ColumnText(statement, 0);
            std::string name = ColumnText(statement, 1);
            if (SameName(name, "prefs")) {
                prefsType = type;
                prefsSql = ColumnText(statement, 3);
                return;
            }
            const bool keyIndex = type == "index" && SameName(ColumnText(statement, 2), "prefs") &&
                                  name.rfind("sqlite_autoindex_", 0) == 0;
            if (!keyIndex && other.empty())
                other = fmt::format("{} {}", type, Quote(name));
        });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (prefsType.empty()) {
        // An empty database is a new store; one holding anything else is some other file.
        if (!other.empty()) {
            problem = fmt::format("it has no prefs table but a {}", other);
            return Attach::Damaged;
        }
        create = true;
        return Attach::Ok;
    }
    if (prefsType != "table") {
        problem = fmt::format("'prefs' is a {}, not a table", prefsType);
        return Attach::Damaged;
    }
    if (!other.empty()) {
        problem = fmt::format("it holds a {} besides the prefs table", other);
        return Attach::Damaged;
    }

    struct Column {
        std::string_view name;
        std::string_view type;
        bool primaryKey;
    };
    constexpr Column kExpected[] = {
        {"key", "TEXT", true}, {"kind", "TEXT", false}, {"value", "", false}};
    std::string found;
    bool fits = true;
    int index = 0;
    code = Each(db_, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* statement) {
        const std::string name = ColumnText(statement, 1);
        const std::string type = ColumnText(statement, 2);
        const bool primaryKey = sqlite3_column_int(statement, 5) != 0;
        found += fmt::format("{}{}{}{}{}", found.empty() ? "" : ", ", name, type.empty() ? "" : " ",
                             type, primaryKey ? " PRIMARY KEY" : "");
        if (index >= 3 || !SameName(name, kExpected[index].name) ||
            !SameName(type, kExpected[index].type) || primaryKey != kExpected[index].primaryKey)
            fits = false;
        ++index;
    });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (!fits || index != 3) {
        problem = fmt::format(
            "table prefs has columns ({}) instead of (key TEXT PRIMARY KEY, kind TEXT, value)",
            found);
        return Attach::Damaged;
    }
    if (prefsSql != kStoredTable) {
        problem = fmt::format("table prefs is not the one the game makes: {}", Shown(prefsSql));
        return Attach::Damaged;
    }
    return Attach::Ok;
}

// Reads the whole table into values_; the getters do not return to the database. A row is accepted
// only if its kind and the stored type agree. Others become Misfit entries, kept in the map so
// that a later set can replace the row or a delete can remove it.
bool Prefs::Load(const fs::path& file, std::string& problem) {
    int misfits = 0;
    std::string names;
    const int code = Each(db_, kLoadSql, [&](sqlite3_stmt* statement) {
        Entry entry;
        const std::string kind = ColumnText(statement, 1);
        const int type = sqlite3_column_type(statement, 2);
        entry.kind = Kind::Misfit;
        if (kind == "int" && type == SQLITE_INTEGER) {
            // Read at full width and then checked: 3000000000 exceeds the int maximum of
            // 2147483647, so it stays a Misfit instead of wrapping to a negative number.
            const sqlite3_int64 value = sqlite3_column_int64(statement, 2);
            if (value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max()) {
                entry.kind = Kind::Int;
                entry.i = static_cast<int>(value);
            }
        } else if (kind == "float" && type == SQLITE_FLOAT) {
            // Written from a float, so the double narrows back to the same bits.
            entry.kind = Kind::Float;
            entry.f = static_cast<float>(sqlite3_column_double(statement, 2));
        } else if (kind == "float" && type == SQLITE_INTEGER) {
            entry.kind = Kind::Float;
            // A whole number stored as an integer is accepted too, so 3 reads as 3.0.
            entry.f = static_cast<float>(sqlite3_column_int64(statement, 2));
        } else if (kind == "float" && type == SQLITE_BLOB &&
                   sqlite3_column_bytes(statement, 2) == 4) {
            const auto* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, 2));
            // Reverses the NaN form written by WriteEntry, lowest byte first: 00 00 C0 7F gives
            // 0x7FC00000. Building it with shifts makes the result independent of the machine's
            // byte order.
            const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                       std::uint32_t{bytes[2]} << 16 |
                                       std::uint32_t{bytes[3]} << 24;
            entry.kind = Kind::Float;
            entry.f = std::bit_cast<float>(bits);
        } else if (kind == "string" && type == SQLITE_TEXT) {
            entry.kind = Kind::String;
            entry.s = ColumnText(statement, 2);
        }
        std::string key = ColumnText(statement, 0);
        // Misfits are all counted but only the first kMaxNamedMisfits are named: with 7 of them
        // the warning says 7, lists five keys and ends in an ellipsis.
        if (entry.kind == Kind::Misfit && ++misfits <= kMaxNamedMisfits)
            names += fmt::format("{}{}", misfits == 1 ? "" : ", ", Quote(key));
        values_.insert_or_assign(std::move(key), std::move(entry));
    });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        // Rows read before the error are dropped, so a partly read table is not taken for the
        // whole store.
        values_.clear();
        return false;
    }
    if (misfits > 0)
        Log::Warning(fmt::format(
            "Prefs: {}: {} entr{} hold a value that does not fit {} kind and read{} as the "
            "default (kept as stored): {}{}",
            Quote(file.string()), misfits, misfits == 1 ? "y" : "ies",
            misfits == 1 ? "its" : "their", misfits == 1 ? "s" : "", names,
            misfits > kMaxNamedMisfits ? ", ..." : ""));
    return true;
}

// Compiles the statements once for the life of the connection; the persistent flag tells SQLite
// they will be kept long. After a failure the ones already prepared are finalized by the Close in
// the memory fallback.
bool Prefs::Prepare(std::string& problem) {
    for (int i = 0; i < kStatementCount; ++i) {
        const int code = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                                            &statements_[i], nullptr);
        if (code != SQLITE_OK) {
            problem = ErrorText(db_, code);
            return false;
        }
    }
    return true;
}

void Prefs::FallBackToMemory(const fs::path& file, std::string_view problem) {
    openProblem_ = fmt::format(
        "Prefs: cannot use {} ({}); playing on with an in-memory store, progress will NOT be "
        "kept",
        Quote(file.string()), problem);
    Log::Warning(openProblem_);
    AttachMemory();
}

// A memory store has no SQLite database behind it: values_ alone holds the data, and writable_
// being false keeps Commit away from the statements.
void Prefs::AttachMemory() {
    Close();
    values_.clear();
    writable_ = false;
}

void Prefs::Close() {
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    if (!privateCopy_.empty()) {
        std::error_code ec;
        fs::remove_all(privateCopy_, ec);
        privateCopy_.clear();
    }
}

bool Prefs::OpenPrivateCopy(const fs::path& file, std::string& problem) {
    std::error_code ec;
    std::string dir = (fs::temp_directory_path(ec) / "paintline-prefs-XXXXXX").string();
    if (ec || !::mkdtemp(dir.data())) {
        problem = fmt::format("cannot make a private copy to read: {}",
                              ec ? ec.message() : std::strerror(errno));
        return false;
    }
    privateCopy_ = dir;
    const fs::path copy = privateCopy_ / kFileName;
    fs::copy_file(file, copy, ec);
    if (!ec)
        fs::copy_file(WithSuffix(file, "-wal"), WithSuffix(copy, "-wal"), ec);
    if (ec) {
        problem = fmt::format("cannot make a private copy to read: {}", ec.message());
        Close();
        return false;
    }
    const int code = sqlite3_open_v2(copy.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        Close();
        return false;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return true;
}

// Hides entries marked deleted but still waiting for Commit. A Misfit entry is returned, so HasKey
// counts it as present while the typed getters fall back to their default.
const Prefs::Entry* Prefs::Find(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.deleted)
        return nullptr;
    return &it->second;
}

Prefs::Entry& Prefs::Slot(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end() && !spareKeys_.empty()) {
        Values::node_type node = std::move(spareKeys_.back());
        spareKeys_.pop_back();
        node.key().assign(key);
        node.mapped() = Entry{};
        it = values_.insert(std::move(node)).position;
    } else if (it == values_.end()) {
        it = values_.emplace(std::string(key), Entry{}).first;
    }
    it->second.deleted = false;
    it->second.dirty = true;
    return it->second;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const Entry* entry = Find(key);
    // Kinds are not converted: a key stored as a float answers the default here.
    return entry != nullptr && entry->kind == Kind::Int ? entry->i : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->kind == Kind::Float ? entry->f : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->kind == Kind::String ? entry->s : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

bool Prefs::SetInt(std::string_view key, int value) {
    Entry& entry = Slot(key);
    entry.kind = Kind::Int;
    entry.i = value;
    return Changed();
}

bool Prefs::SetFloat(std::string_view key, float value) {
    Entry& entry = Slot(key);
    entry.kind = Kind::Float;
    entry.f = value;
    return Changed();
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    Entry& entry = Slot(key);
    entry.kind = Kind::String;
    entry.s.assign(value);
    return Changed();
}

bool Prefs::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Nothing needs marking, but going through Changed still gives earlier unsaved changes a
    // chance to be written.
    if (it == values_.end() || it->second.deleted)
        return Changed();
    // The entry stays as a tombstone until Commit has removed its row; erasing it now would leave
    // the row to come back at the next load.
    it->second.deleted = true;
    it->second.dirty = true;
    return Changed();
}

bool Prefs::DeleteAll() {
    values_.clear();
    // With the map emptied, this flag is the only record that the rows must go. Entries set
    // afterwards survive, because Commit deletes first and writes them second.
    deleteAllPending_ = true;
    return Changed();
}

// Pulls a stored int into the range and tells whether it had to. With a range of 0..10 a stored 15
// becomes 10 and the result is true. A missing key or another kind is left alone. The range must
// have minValue <= maxValue, as std::clamp requires.
bool Prefs::ClampInt(std::string_view key, int minValue, int maxValue) {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.deleted || it->second.kind != Kind::Int)
        return false;
    const int stored = it->second.i;
    const int clamped = std::clamp(stored, minValue, maxValue);
    if (clamped == stored)
        return false;
    // The entry is not marked dirty, so clamping alone does not change the file.
    it->second.i = clamped;
    Log::Warning(
        fmt::format("Prefs: the stored value {} of {} lies outside {}..{}; playing with {}", stored,
                    Quote(key), minValue, maxValue, clamped));
    return true;
}

// Batches may nest; the depth counts the open ones, and `prefs` must outlive each of them.
Prefs::Batch::Batch(Prefs& prefs) : prefs_(prefs) {
    ++prefs_.batchDepth_;
}

Prefs::Batch::~Batch() {
    // Only the outermost batch commits, so three sets inside it cost one transaction instead of
    // three and reach the file together or not at all.
    if (--prefs_.batchDepth_ == 0 && prefs_.pending_)
        prefs_.Commit();
}

// Records that something is unsaved and commits at once unless a batch is open, the store has no
// writable file, or a retry is not yet due. A memory-only or read-only store answers true; inside
// a batch the answer tells only whether writing was failing before.
bool Prefs::Changed() {
    pending_ = true;
    if (batchDepth_ > 0 || !writable_)
        return !writable_ || !unsavedWarned_;
    // After a failed write, a set waits for the retry time rather than hit a full disk again.
    if (unsavedWarned_ && std::chrono::steady_clock::now() < retryAt_)
        return false;
    return Commit();
}

// Lets pending changes reach the file without another set, once the retry time has passed. During
// a batch it does nothing, so a half-finished batch is not written.
void Prefs::Flush() {
    if (!pending_ || !writable_ || batchDepth_ > 0)
        return;
    if (unsavedWarned_ && std::chrono::steady_clock::now() < retryAt_)
        return;
    Commit();
}

bool Prefs::SaveNow() {
    if (!pending_ || !writable_)
        return true;
    return batchDepth_ == 0 && Commit();
}

// Writes one marked entry inside the transaction opened by Commit: a delete for a tombstone,
// otherwise the upsert for its kind. False makes Commit roll everything back.
bool Prefs::WriteEntry(const std::string& key, const Entry& entry) {
    Statement which = kDelete;
    if (!entry.deleted) {
        switch (entry.kind) {
            case Kind::Int:
                which = kSetInt;
                break;
            case Kind::Float:
                which = kSetFloat;
                break;
            case Kind::String:
                which = kSetString;
                break;
            case Kind::Misfit:
                return true;  // never set by us: the stored row stays as it is
        }
    }
    sqlite3_stmt* statement = statements_[which];
    // Created before anything is bound, so the early returns below also leave the statement reset.
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    if (which == kSetInt) {
        sqlite3_bind_int64(statement, 2, entry.i);
    } else if (which == kSetFloat) {
        if (std::isnan(entry.f)) {
            // SQLite turns a NaN REAL into NULL, so NaN keeps its exact bits as a little-endian
            // blob.
            const auto bits = std::bit_cast<std::uint32_t>(entry.f);
            const unsigned char bytes[4] = {
                static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
            // The array goes out of scope before the statement is stepped, so SQLite must take its
            // own copy.
            sqlite3_bind_blob(statement, 2, bytes, 4, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(statement, 2, static_cast<double>(entry.f));
        }
    } else if (which == kSetString) {
        // SQLite takes the length as an int, and a larger size would not survive the cast.
        if (entry.s.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return false;
        // No copy is needed: entry.s stays unchanged until after the step, and StatementUse drops
        // the binding on return.
        if (sqlite3_bind_text(statement, 2, entry.s.data(), static_cast<int>(entry.s.size()),
                              SQLITE_STATIC) != SQLITE_OK)
            return false;
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool Prefs::Commit() {
    if (!pending_)
        return true;
    if (!writable_ || db_ == nullptr) {
        // Memory stores hold everything already; tombstones have nothing to clear on disk.
        for (auto it = values_.begin(); it != values_.end();)
            it = it->second.deleted ? values_.erase(it) : (it->second.dirty = false, ++it);
        pending_ = deleteAllPending_ = false;
        return true;
    }
    auto step = [this](Statement which) {
        StatementUse use(statements_[which]);
        return sqlite3_step(statements_[which]) == SQLITE_DONE;
    };
    bool ok = step(kBegin);
    if (ok && deleteAllPending_)
        ok = step(kDeleteAll);
    for (auto it = values_.begin(); ok && it != values_.end(); ++it)
        if (it->second.dirty)
            ok = WriteEntry(it->first, it->second);
    if (ok)
        ok = step(kCommit);
    if (!ok) {
        // The reason is read before the rollback, which would replace it with "not an error".
        const std::string reason = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0)
            step(kRollback);
        ReportUnsaved(reason);
        return false;
    }
    for (auto it = values_.begin(); it != values_.end();)
        it = it->second.deleted ? values_.erase(it) : (it->second.dirty = false, ++it);
    pending_ = deleteAllPending_ = false;
#if defined(__EMSCRIPTEN__)
    // The file lives in memory until the page copies it to IndexedDB: every commit, at once.
    paintline_web_store_committed();
#endif
    if (unsavedWarned_) {
        unsavedWarned_ = false;
        Log::Warning(fmt::format("Prefs: progress is saved to {} again", Quote(file_.string())));
    }
    return true;
}

std::vector<PrefKey> Prefs::Keys() const {
    std::vector<PrefKey> keys;
    keys.reserve(values_.size());
    for (const auto& [key, entry] : values_) {
        // Misfit entries are left out because PrefKind is given only for int, float and string
        // values.
        if (entry.deleted || entry.kind == Kind::Misfit)
            continue;
        PrefKey k;
        k.key = key;
        k.kind = entry.kind == Kind::Float    ? PrefKind::Float
                 : entry.kind == Kind::String ? PrefKind::String
                                              : PrefKind::Int;
        keys.push_back(std::move(k));
    }
    return keys;
}

void Prefs::ReportUnsaved(const std::string& reason) {
    retryAt_ = std::chrono::steady_clock::now() + kRetryInterval;
    if (unsavedWarned_)
        return;
    unsavedWarned_ = true;
    Log::Error(fmt::format(
        "Prefs: could not save progress to {} ({}); playing on from memory, progress is NOT "
        "being saved until a write succeeds (retried every {} s)",
        Quote(file_.string()), reason, kRetryInterval.count() / 1000));
}

// Binds the key as parameter 1, which every statement with a key uses. SQLite does not copy the
// text, so the key must stay alive until the statement has been stepped and its bindings cleared.
bool Prefs::BindKey(sqlite3_stmt* statement, std::string_view key) const {
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    return sqlite3_bind_text(statement, 1, TextData(key), static_cast<int>(key.size()),
                             SQLITE_STATIC) == SQLITE_OK;
}

}  // namespace engine
