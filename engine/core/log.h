#pragma once
// The engine log. Messages keep the console's <color='name'> tags; the console sink turns them into
// terminal colours (or leaves them when standard output is not a terminal), the file sink strips
// them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel : std::uint8_t { Trace = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogRecord {
    LogLevel level;
    std::string_view text;
    const Object* context;  // may be null
};

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr) {
        Write(LogLevel::Info, message, context);
    }
    static void Warning(std::string_view message, const Object* context = nullptr) {
        Write(LogLevel::Warning, message, context);
    }
    static void Error(std::string_view message, const Object* context = nullptr) {
        Write(LogLevel::Error, message, context);
    }
    static void Trace(std::string_view message, const Object* context = nullptr) {
        Write(LogLevel::Trace, message, context);
    }

    // Control bytes other than newline and tab are written as \xNN, and a message longer than
    // kMaxMessageBytes is cut there.
    static void Write(LogLevel level, std::string_view message, const Object* context);
    static constexpr std::size_t kMaxMessageBytes = 16384;

    // True when a message of this level reaches any sink or listener; callers use it to skip
    // building texts nobody reads.
    static bool Enabled(LogLevel level) { return level >= threshold_; }

    static void SetLevel(LogLevel level);
    static LogLevel Level() { return consoleLevel_; }
    // Parses "trace", "info", "warning", "error", "off".
    static bool ParseLevel(std::string_view name, LogLevel& out);

    // Console output on or off (tests and benchmarks silence it).
    static void SetConsole(bool on);
    // Mirrors the log into a file with colour tags stripped; an empty path closes it.
    // Returns false (and logs a warning) when the file cannot be opened.
    static bool SetFile(const std::string& path, std::string* why = nullptr);
    static void Flush();

    // Removes <color=...> and </color> tags.
    static std::string StripTags(std::string_view text);

    using Listener = std::function<void(const LogRecord&)>;
    // Listeners see every record regardless of the console level; returns an id for removal.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

private:
    static void UpdateThreshold();
    static inline LogLevel consoleLevel_ = LogLevel::Info;
    static inline LogLevel threshold_ = LogLevel::Info;
};

}  // namespace engine
