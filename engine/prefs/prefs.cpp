#include "engine/prefs/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxReportedErrors = 20;
constexpr int kMaxNamedMisfits = 5;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
    "('int','float','string')), value)";

// Indexed by Prefs::Statement. Keys and values are always bound, never part of the text.
constexpr const char* kStatementSql[] = {
    "SELECT value FROM prefs WHERE key = ?1 AND kind = 'int'",
    "SELECT value FROM prefs WHERE key = ?1 AND kind = 'float'",
    "SELECT value FROM prefs WHERE key = ?1 AND kind = 'string'",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'float', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'string', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// Rows whose value cannot be read as their kind (only a hand-edited file has them).
constexpr const char* kMisfitSql =
    "SELECT key FROM prefs WHERE NOT ("
    "(kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "
    "(kind = 'float' AND (typeof(value) IN ('real', 'integer') OR "
    "(typeof(value) = 'blob' AND length(value) = 4))) OR "
    "(kind = 'string' AND typeof(value) = 'text'))";

bool IsDamage(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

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
        if (code == SQLITE_DONE)
            code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

int Exec(sqlite3* db, const char* sql) {
    return Each(db, sql, [](sqlite3_stmt*) {});
}

std::string ErrorText(sqlite3* db, int code) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Resets a statement and drops its bindings when the call using it ends, so no bound key or
// value outlives the call and the next call starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// SQLite binds a null pointer as NULL, not as an empty text.
const char* TextData(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Moves a damaged database and its side files out of the way, keeping them together under a name
// SQLite would still open as one database. Never overwrites an earlier one.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& problem) {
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

}  // namespace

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
    prefs->FallBackToMemory(dataDir / kFileName, problem);
    return prefs;
}

std::unique_ptr<Prefs> Prefs::OpenFile(const fs::path& file) {
    std::unique_ptr<Prefs> prefs(new Prefs());
    std::string problem;
    // SQLite only says "unable to open database file" for these; whatever is there is left alone.
    std::error_code ec;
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
        fs::path aside;
        std::string moveProblem;
        if (MoveAside(file, aside, moveProblem)) {
            prefs->movedAside_ = aside;
            prefs->openProblem_ = fmt::format(
                "Prefs: '{}' is damaged or not a prefs store ({}); moved it aside as '{}' and "
                "started a fresh store",
                file.string(), problem, aside.string());
            Log::Warning(prefs->openProblem_);
            problem.clear();
            result = prefs->AttachFile(file, problem);
        } else {
            problem = fmt::format("damaged: {}; {}", problem, moveProblem);
            result = Attach::Unusable;
        }
    }
    if (result == Attach::Ok) {
        prefs->file_ = file;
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

Prefs::~Prefs() {
    PlayerPrefs::Release(this);
    Close();
}

Prefs::Attach Prefs::AttachFile(const fs::path& file, std::string& problem) {
    const std::string name = file.string();
    int code =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        Close();
        return Attach::Unusable;
    }
    // A second game on the same data directory waits for the lock instead of failing.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    Attach result = CheckIntegrity(problem);
    if (result != Attach::Ok)
        return result;
    bool create = false;
    result = CheckSchema(create, problem);
    if (result != Attach::Ok)
        return result;
    if (sqlite3_db_readonly(db_, "main") == 1) {
        problem = "the file is read-only";
        return Attach::Unusable;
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
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (!SameName(mode, "wal"))
        Log::Warning(fmt::format(
            "Prefs: '{}' cannot use a WAL journal (journal mode is '{}'); every set is still "
            "committed on its own",
            name, mode));
    code = Exec(db_, "PRAGMA synchronous=NORMAL");
    if (code == SQLITE_OK && create)
        code = Exec(db_, kCreateTable);
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (!create)
        ReportMisfits(file);
    return Prepare(problem) ? Attach::Ok : Attach::Unusable;
}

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
    std::string prefsType;
    std::string otherTable;
    int code = Each(db_,
                    "SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                    "name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                    [&](sqlite3_stmt* statement) {
                        std::string name = ColumnText(statement, 1);
                        if (SameName(name, "prefs"))
                            prefsType = ColumnText(statement, 0);
                        else if (otherTable.empty())
                            otherTable = std::move(name);
                    });
    if (code != SQLITE_OK) {
        problem = ErrorText(db_, code);
        return IsDamage(code) ? Attach::Damaged : Attach::Unusable;
    }
    if (prefsType.empty()) {
        // An empty database is a new store; one holding other tables is some other file.
        if (!otherTable.empty()) {
            problem = fmt::format("it has no prefs table but a table '{}'", otherTable);
            return Attach::Damaged;
        }
        create = true;
        return Attach::Ok;
    }
    if (prefsType != "table") {
        problem = fmt::format("'prefs' is a {}, not a table", prefsType);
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
    return Attach::Ok;
}

void Prefs::ReportMisfits(const fs::path& file) {
    int count = 0;
    std::string names;
    const int code = Each(db_, kMisfitSql, [&](sqlite3_stmt* statement) {
        if (++count <= kMaxNamedMisfits)
            names += fmt::format("{}'{}'", count == 1 ? "" : ", ", ColumnText(statement, 0));
    });
    if (code != SQLITE_OK || count == 0)
        return;
    Log::Warning(fmt::format(
        "Prefs: '{}': {} entr{} hold a value that does not fit {} kind and read{} as the default "
        "(kept as stored): {}{}",
        file.string(), count, count == 1 ? "y" : "ies", count == 1 ? "its" : "their",
        count == 1 ? "s" : "", names, count > kMaxNamedMisfits ? ", ..." : ""));
}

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
        "Prefs: cannot use '{}' ({}); playing on with an in-memory store, progress will NOT be "
        "kept",
        file.string(), problem);
    Log::Warning(openProblem_);
    AttachMemory();
}

void Prefs::AttachMemory() {
    Close();
    std::string problem;
    int code =
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK)
        code = Exec(db_, kCreateTable);
    if (code != SQLITE_OK || !Prepare(problem)) {
        // Only out of memory gets here; every call then answers its default.
        Log::Error(fmt::format("Prefs: cannot create an in-memory store: {}",
                               problem.empty() ? ErrorText(db_, code) : problem));
        Close();
    }
}

void Prefs::Close() {
    for (sqlite3_stmt*& statement : statements_) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::BindKey(sqlite3_stmt* statement, std::string_view key) const {
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        ReportError("use", "<key too long>", SQLITE_TOOBIG);
        return false;
    }
    const int code =
        sqlite3_bind_text(statement, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (code != SQLITE_OK) {
        ReportError("use", key, code);
        return false;
    }
    return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_stmt* statement = statements_[kGetInt];
    if (statement == nullptr)
        return defaultValue;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return defaultValue;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER)
            return defaultValue;
        const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return defaultValue;
        return static_cast<int>(value);
    }
    if (code != SQLITE_DONE)
        ReportError("read", key, code);
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    sqlite3_stmt* statement = statements_[kGetFloat];
    if (statement == nullptr)
        return defaultValue;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return defaultValue;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_FLOAT:
                // Written from a float, so the double narrows back to the same bits.
                return static_cast<float>(sqlite3_column_double(statement, 0));
            case SQLITE_INTEGER:
                return static_cast<float>(sqlite3_column_int64(statement, 0));
            case SQLITE_BLOB:
                if (sqlite3_column_bytes(statement, 0) == 4) {
                    const auto* bytes =
                        static_cast<const unsigned char*>(sqlite3_column_blob(statement, 0));
                    const std::uint32_t bits =
                        std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                        std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
                    return std::bit_cast<float>(bits);
                }
                return defaultValue;
            default:
                return defaultValue;
        }
    }
    if (code != SQLITE_DONE)
        ReportError("read", key, code);
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    sqlite3_stmt* statement = statements_[kGetString];
    if (statement == nullptr)
        return std::string(defaultValue);
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return std::string(defaultValue);
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_TEXT)
            return ColumnText(statement, 0);
        return std::string(defaultValue);
    }
    if (code != SQLITE_DONE)
        ReportError("read", key, code);
    return std::string(defaultValue);
}

std::vector<PrefKey> Prefs::Keys() const {
    std::vector<PrefKey> keys;
    sqlite3_stmt* statement = nullptr;
    if (db_ == nullptr || sqlite3_prepare_v2(db_, "SELECT key, kind FROM prefs ORDER BY key", -1,
                                             &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return keys;
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::string kind = ColumnText(statement, 1);
        PrefKey k;
        k.key = ColumnText(statement, 0);
        k.kind = kind == "float"    ? PrefKind::Float
                 : kind == "string" ? PrefKind::String
                                    : PrefKind::Int;
        keys.push_back(std::move(k));
    }
    if (code != SQLITE_DONE)
        ReportError("list the keys", "", code, false);
    sqlite3_finalize(statement);
    return keys;
}

bool Prefs::HasKey(std::string_view key) const {
    sqlite3_stmt* statement = statements_[kHas];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        ReportError("look up", key, code);
    return false;
}

bool Prefs::SetInt(std::string_view key, int value) {
    sqlite3_stmt* statement = statements_[kSetInt];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    sqlite3_bind_int64(statement, 2, value);
    return Write(statement, "store", key);
}

bool Prefs::SetFloat(std::string_view key, float value) {
    sqlite3_stmt* statement = statements_[kSetFloat];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    if (std::isnan(value)) {
        // SQLite turns a NaN REAL into NULL, so NaN keeps its exact bits as a little-endian blob.
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        sqlite3_bind_blob(statement, 2, bytes, 4, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(statement, 2, static_cast<double>(value));
    }
    return Write(statement, "store", key);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = statements_[kSetString];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        ReportError("store", key, SQLITE_TOOBIG);
        return false;
    }
    const int code = sqlite3_bind_text(statement, 2, TextData(value),
                                       static_cast<int>(value.size()), SQLITE_STATIC);
    if (code != SQLITE_OK) {
        ReportError("store", key, code);
        return false;
    }
    return Write(statement, "store", key);
}

bool Prefs::DeleteKey(std::string_view key) {
    sqlite3_stmt* statement = statements_[kDelete];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    if (!BindKey(statement, key))
        return false;
    return Write(statement, "delete", key);
}

bool Prefs::DeleteAll() {
    sqlite3_stmt* statement = statements_[kDeleteAll];
    if (statement == nullptr)
        return false;
    StatementUse use(statement);
    return Write(statement, "delete every key", {}, false);
}

bool Prefs::Write(sqlite3_stmt* statement, std::string_view action, std::string_view key,
                  bool named) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE)
        return true;
    ReportError(action, key, code, named);
    return false;
}

void Prefs::ReportError(std::string_view action, std::string_view key, int code, bool named) const {
    // A broken disk would otherwise log on every read of every frame.
    if (errorsReported_ >= kMaxReportedErrors)
        return;
    ++errorsReported_;
    const bool fromDb = db_ != nullptr && (sqlite3_errcode(db_) & 0xff) == (code & 0xff);
    Log::Error(fmt::format(
        "Prefs: could not {}{}{}{} in '{}': {}{}", action, named ? " '" : "",
        named ? key : std::string_view{}, named ? "'" : "",
        file_.empty() ? std::string(":memory:") : file_.string(),
        fromDb ? sqlite3_errmsg(db_) : sqlite3_errstr(code),
        errorsReported_ == kMaxReportedErrors ? " (further prefs errors are not logged)" : ""));
}

}  // namespace engine
