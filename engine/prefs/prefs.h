#pragma once
// The key-value preference store: ints, floats and strings by key, kept in an SQLite file
// (prefs.db in the data directory) or in memory (tests, and the fallback when the data directory
// cannot be used). The whole store is read at open and served from memory; each set (or each
// Batch of sets) is committed before it returns, so a crash loses nothing that was set. A write
// that fails (a full disk) keeps the value in memory, warns once and is retried by later sets and
// by Flush() until it succeeds. A store belongs to one thread at a time, and one process at a time
// to a file: a second store on the same file does not see later writes of the first.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefKind : std::uint8_t { Int, Float, String };
struct PrefKey {
    std::string key;
    PrefKind kind = PrefKind::Int;
};

class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.db";
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens <dataDir>/prefs.db, creating the directory and the file as needed. Never fails and
    // never loses a stored file: a damaged one (or one holding anything but our own table) is
    // moved aside as prefs.db.corrupt-<UTC time> and a fresh store starts; a file that can be read
    // but not written is played from and nothing new is kept; a directory or file that cannot be
    // used gives an empty in-memory store. Each is logged as a warning and described by
    // OpenProblem().
    static std::unique_ptr<Prefs> Open(const std::filesystem::path& dataDir);
    // The same for an exact file path; its directory must exist.
    static std::unique_ptr<Prefs> OpenFile(const std::filesystem::path& file);
    // A store that lives as long as the object; behaves exactly like a file store.
    static std::unique_ptr<Prefs> InMemory();

    // Uninstalls itself from PlayerPrefs if it is the current store there.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A missing key, or one stored with another kind, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // Every stored key with its kind, in key order (a session recording keeps the whole store).
    std::vector<PrefKey> Keys() const;

    // Each write outside a Batch is its own committed transaction. Setting a key of another kind
    // replaces it. The value is held either way; false when it is not (yet) on disk.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Sets made while a Batch lives are committed together when the outermost one ends: a kill
    // keeps all of them or none.
    class Batch {
    public:
        explicit Batch(Prefs& prefs);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Prefs& prefs_;
    };

    // Retries writes that could not be committed (at most once every kRetryInterval); cheap when
    // nothing waits. The app calls it once a frame.
    void Flush();
    static constexpr std::chrono::milliseconds kRetryInterval{1000};
    // Writes what is held now, whatever the retry time (the end of a run); true when nothing is
    // left unsaved.
    bool SaveNow();
    // True while a held value is not on disk (a write failed and has not yet been retried
    // successfully).
    bool HasUnsaved() const { return pending_ && writable_; }

    // Brings a stored int into [minValue, maxValue] in memory only (the file keeps it until the
    // key is set again), with one warning naming the key. False when the value was in range or
    // missing.
    bool ClampInt(std::string_view key, int minValue, int maxValue);

    // True when writes go to a file: false for memory stores, including the fallbacks of Open().
    bool IsPersistent() const { return writable_; }
    // The file was read but nothing written is kept (read-only file or folder).
    bool IsReadOnly() const { return !file_.empty() && !writable_; }
    // The database file; empty for memory stores (a read-only store names the file it read).
    const std::filesystem::path& File() const { return file_; }
    // Where a damaged file was moved during open; empty when none was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }
    // What went wrong during open (the warning that was logged); empty when it went cleanly.
    const std::string& OpenProblem() const { return openProblem_; }

private:
    enum Statement : std::uint8_t {
        kSetInt,
        kSetFloat,
        kSetString,
        kDelete,
        kDeleteAll,
        kBegin,
        kCommit,
        kRollback,
        kStatementCount
    };
    enum class Attach : std::uint8_t { Ok, Damaged, Unusable, ReadOnly };
    enum class Kind : std::uint8_t { Int, Float, String, Misfit };
    struct Entry {
        Kind kind = Kind::Int;
        bool dirty = false;
        bool deleted = false;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    // Makes the spare keys.
    Prefs();
    Attach AttachFile(const std::filesystem::path& file, std::string& problem);
    // Opens a private copy of `file` and its -wal journal, for a WAL store whose index file
    // cannot be made beside it (a read-only folder); false with the reason.
    bool OpenPrivateCopy(const std::filesystem::path& file, std::string& problem);
    Attach CheckIntegrity(std::string& problem);
    Attach CheckSchema(bool& create, std::string& problem);
    // Reads every row into memory; false with the SQLite problem.
    bool Load(const std::filesystem::path& file, std::string& problem);
    bool Prepare(std::string& problem);
    // Logs loudly that nothing will be kept, then serves from memory.
    void FallBackToMemory(const std::filesystem::path& file, std::string_view problem);
    void AttachMemory();
    void Close();

    const Entry* Find(std::string_view key) const;
    Entry& Slot(std::string_view key);
    bool Changed();
    // Writes every changed entry in one transaction; on failure keeps them for a retry.
    bool Commit();
    bool WriteEntry(const std::string& key, const Entry& entry);
    bool BindKey(sqlite3_stmt* statement, std::string_view key) const;
    void ReportUnsaved(const std::string& reason);

    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};
    using Values = std::map<std::string, Entry, std::less<>>;
    Values values_;
    // Map nodes made ahead with room for a key: the first write of a new key (a first finish or
    // purchase in play) takes one of these instead of the heap.
    std::vector<Values::node_type> spareKeys_;
    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    std::filesystem::path privateCopy_;  // the folder of OpenPrivateCopy, removed on Close
    std::string openProblem_;
    std::chrono::steady_clock::time_point retryAt_{};
    int batchDepth_ = 0;
    bool writable_ = false;
    bool pending_ = false;
    bool deleteAllPending_ = false;
    bool unsavedWarned_ = false;
};

}  // namespace engine
