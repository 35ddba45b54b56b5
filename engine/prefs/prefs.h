#pragma once
// The key-value preference store: ints, floats and strings by key, kept in an SQLite file
// (prefs.db in the data directory) or in memory (tests, and the fallback when the data directory
// cannot be used). Each set is committed before it returns, so a crash loses nothing that was set.
// A store belongs to one thread at a time.
#include <array>
#include <cstdint>
#include <filesystem>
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
    // never loses a stored file: a damaged one is moved aside as prefs.db.corrupt-<UTC time> and a
    // fresh store starts; a directory or file that cannot be used gives an in-memory store. Both
    // are logged as warnings and described by OpenProblem().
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

    // Each write is its own committed transaction. Setting a key of another kind replaces it.
    // False (with a logged error) when the write did not happen.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // False for memory stores, including the fallback of Open().
    bool IsPersistent() const { return !file_.empty(); }
    // The database file; empty for memory stores.
    const std::filesystem::path& File() const { return file_; }
    // Where a damaged file was moved during open; empty when none was.
    const std::filesystem::path& MovedAside() const { return movedAside_; }
    // What went wrong during open (the warning that was logged); empty when it went cleanly.
    const std::string& OpenProblem() const { return openProblem_; }

private:
    enum Statement : std::uint8_t {
        kGetInt,
        kGetFloat,
        kGetString,
        kHas,
        kSetInt,
        kSetFloat,
        kSetString,
        kDelete,
        kDeleteAll,
        kStatementCount
    };
    enum class Attach : std::uint8_t { Ok, Damaged, Unusable };

    Prefs() = default;
    Attach AttachFile(const std::filesystem::path& file, std::string& problem);
    Attach CheckIntegrity(std::string& problem);
    Attach CheckSchema(bool& create, std::string& problem);
    void ReportMisfits(const std::filesystem::path& file);
    bool Prepare(std::string& problem);
    // Logs loudly that nothing will be kept, then serves from memory.
    void FallBackToMemory(const std::filesystem::path& file, std::string_view problem);
    void AttachMemory();
    void Close();

    // Steps a bound statement through to completion.
    bool Write(sqlite3_stmt* statement, std::string_view action, std::string_view key,
               bool named = true);
    bool BindKey(sqlite3_stmt* statement, std::string_view key) const;
    void ReportError(std::string_view action, std::string_view key, int code,
                     bool named = true) const;

    sqlite3* db_ = nullptr;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};
    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    std::string openProblem_;
    mutable int errorsReported_ = 0;
};

}  // namespace engine
