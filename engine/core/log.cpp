/*
 * Sends an accepted message to the registered listeners and then to one spdlog logger, which fans
 * it out to a console sink and an optional file sink. Sinks, logger and listeners live in one
 * LogState. Write checks a cached threshold, so a change to the level, the console switch, the
 * file or the listeners must end in UpdateThreshold, or wanted messages are dropped. The sinks use
 * spdlog's null mutex and the listener list has no lock, so callers must not log from several
 * threads at once.
 */
#include "engine/core/log.h"

#include "engine/core/outside_file.h"
#include "engine/core/text_escape.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/object.h"

namespace engine {
namespace {

struct ColourCode {
    std::string_view name;
    std::string_view ansi;
};

// Names match exactly, in lower case only; purple and magenta share a code, as do grey and gray.
constexpr ColourCode kColours[] = {
    {"cyan", "\x1b[36m"},   {"purple", "\x1b[35m"}, {"magenta", "\x1b[35m"}, {"orange", "\x1b[33m"},
    {"yellow", "\x1b[93m"}, {"red", "\x1b[31m"},    {"green", "\x1b[32m"},   {"blue", "\x1b[34m"},
    {"white", "\x1b[97m"},  {"grey", "\x1b[90m"},   {"gray", "\x1b[90m"},    {"black", "\x1b[30m"},
};

// Rewrites colour tags: to ANSI codes when `ansi`, or drops them.
void RewriteTags(std::string_view text, bool ansi, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::string_view rest = text.substr(i);
            if (rest.starts_with("</color>")) {
                if (ansi)
                    out += "\x1b[0m";
                i += 8;
                continue;
            }
            if (rest.starts_with("<color=")) {
                std::size_t close = rest.find('>');
                // Without a '>' this is no tag: control falls out of both ifs and the '<' is
                // copied as ordinary text.
                if (close != std::string_view::npos) {
                    // Skips the 7 characters of "<color=". For <color='red'> close is 12, so the
                    // name starts as 5 characters including its quotes, which are then peeled off,
                    // and i moves on by 13.
                    std::string_view name = rest.substr(7, close - 7);
                    if (!name.empty() && (name.front() == '\'' || name.front() == '"'))
                        name.remove_prefix(1);
                    if (!name.empty() && (name.back() == '\'' || name.back() == '"'))
                        name.remove_suffix(1);
                    if (ansi) {
                        // A name missing from the table resets the colour; the tag itself is still
                        // removed.
                        std::string_view code = "\x1b[0m";
                        for (const auto& c : kColours)
                            if (c.name == name)
                                code = c.ansi;
                        out += code;
                    }
                    i += close + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
}

std::string_view LevelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
        case LogLevel::Trace:
            return "[trace] ";
        default:
            return "";
    }
}

// Sinks receive only spdlog's level, so it is mapped back here to choose the prefix; debug counts
// as Trace and critical as Error.
LogLevel FromSpd(spdlog::level::level_enum l) {
    switch (l) {
        case spdlog::level::trace:
        case spdlog::level::debug:
            return LogLevel::Trace;
        case spdlog::level::info:
            return LogLevel::Info;
        case spdlog::level::warn:
            return LogLevel::Warning;
        default:
            return LogLevel::Error;
    }
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        default:
            return spdlog::level::off;
    }
}

// The shipping build shows players no markup: tags are stripped in a pipe too. Development builds
// keep them there, so scripts and tests see the messages exactly.
#if defined(PAINTLINE_DEV_LOG) && PAINTLINE_DEV_LOG
constexpr bool kStripTagsInPipe = false;
#else
constexpr bool kStripTagsInPipe = true;
#endif

bool StdoutIsTerminal() {
#if defined(__EMSCRIPTEN__)
    return false;  // the web build's standard output is the browser console, as a pipe is
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

// Standard output: the console's tags become colours on a terminal; in a pipe they stay as
// written (development builds) or are stripped (shipping build).
class ConsoleSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
public:
    ConsoleSink() : tty_(StdoutIsTerminal()) { line_.reserve(512); }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string_view text(msg.payload.data(), msg.payload.size());
        line_.clear();
        line_ += LevelPrefix(FromSpd(msg.level));
        if (tty_ || kStripTagsInPipe) {
            RewriteTags(text, tty_, scratch_);
            line_ += scratch_;
        } else {
            line_ += text;
        }
        line_ += '\n';
        std::fwrite(line_.data(), 1, line_.size(), stdout);
    }
    void flush_() override { std::fflush(stdout); }

private:
    bool tty_;
    std::string line_;
    std::string scratch_;
};

// Takes ownership of the open stream and closes it on destruction. After the first failed write or
// flush it ignores further messages.
class FileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
public:
    FileSink(std::FILE* f, std::string path) : file_(f), path_(std::move(path)) {
        line_.reserve(512);
    }
    ~FileSink() override {
        if (file_)
            std::fclose(file_);
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string_view text(msg.payload.data(), msg.payload.size());
        RewriteTags(text, false, scratch_);
        line_.clear();
        line_ += LevelPrefix(FromSpd(msg.level));
        line_ += scratch_;
        line_ += '\n';
        if (!failed_ && std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size())
            Fail(errno);
    }
    void flush_() override {
        // Output is buffered, so a full disk may show up only here and not in fwrite.
        if (!failed_ && std::fflush(file_) != 0)
            Fail(errno);
    }

private:
    // Said once, on standard error: the log cannot report its own file.
    void Fail(int error) {
        failed_ = true;
        std::fprintf(stderr, "paintline: warning: cannot write the log file %s: %s\n",
                     Quote(path_).c_str(), std::strerror(error));
    }

    std::FILE* file_;
    std::string path_;
    bool failed_ = false;
    std::string line_;
    std::string scratch_;
};

struct LogState {
    std::shared_ptr<ConsoleSink> console = std::make_shared<ConsoleSink>();
    std::shared_ptr<FileSink> file;
    std::shared_ptr<spdlog::logger> logger;
    bool consoleOn = true;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextListener = 1;

    LogState() {
        logger = std::make_shared<spdlog::logger>("engine", console);
        // The logger lets everything through and leaves the filtering to each sink's own level.
        logger->set_level(spdlog::level::trace);
        // Warnings and errors are flushed at once; trace and info lines may stay buffered until
        // then or until Flush.
        logger->flush_on(spdlog::level::warn);
        console->set_level(spdlog::level::info);
    }
};

// A function-local static is built on first use, so logging also works from other static
// initialisers.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // The second test matters when the threshold is Off: Off < Off is false, so an Off message
    // would pass the first.
    if (level < threshold_ || level == LogLevel::Off)
        return;
    // Messages quote outside input; control bytes and floods never reach the terminal. Only such
    // messages pay for the copy.
    std::string safe;
    if (HasControls(message) || message.size() > kMaxMessageBytes) {
        // The cut comes before the escaping, so the limit counts raw bytes and the escaped text
        // may be longer. A 20000-byte message keeps its first 16384 bytes and ends in "...(20000
        // bytes)"; `message` must still view the original for that count.
        safe = EscapeControls(message.substr(0, kMaxMessageBytes));
        if (message.size() > kMaxMessageBytes)
            safe += "...(" + std::to_string(message.size()) + " bytes)";
        message = safe;
    }
    LogState& s = State();
    // Listeners get the escaped text with its colour tags, whatever the sinks' levels. The
    // record's text is only a view, so a listener that keeps it must copy it, and none may add or
    // remove listeners while this loop runs.
    if (!s.listeners.empty()) {
        LogRecord record{level, message, context};
        for (auto& [id, fn] : s.listeners)
            fn(record);
    }
    s.logger->log(ToSpd(level), message);
}

// Finds the lowest level anyone still wants. With the console off and no file or listener that is
// Off, so Enabled is false for every real level; a file brings it to consoleLevel_, and a listener
// to Trace.
void Log::UpdateThreshold() {
    LogState& s = State();
    LogLevel t = LogLevel::Off;
    if (s.consoleOn)
        t = consoleLevel_;
    if (s.file)
        t = std::min(t, consoleLevel_);
    if (!s.listeners.empty())
        t = LogLevel::Trace;
    threshold_ = t;
}

void Log::SetLevel(LogLevel level) {
    consoleLevel_ = level;
    LogState& s = State();
    // A console that is switched off stays off; SetConsole(true) later picks up the new level from
    // consoleLevel_.
    s.console->set_level(s.consoleOn ? ToSpd(level) : spdlog::level::off);
    if (s.file)
        s.file->set_level(ToSpd(level));
    UpdateThreshold();
}

bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "trace")
        out = LogLevel::Trace;
    else if (name == "info")
        out = LogLevel::Info;
    else if (name == "warning")
        out = LogLevel::Warning;
    else if (name == "error")
        out = LogLevel::Error;
    else if (name == "off")
        out = LogLevel::Off;
    else
        return false;
    return true;
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    s.consoleOn = on;
    s.console->set_level(on ? ToSpd(consoleLevel_) : spdlog::level::off);
    UpdateThreshold();
}

bool Log::SetFile(const std::string& path, std::string* whyOut) {
    LogState& s = State();
    // The old file goes first, even if the new one then fails to open. The logger and the state
    // both hold the sink, so both must let go before its destructor closes the stream.
    if (s.file) {
        s.file->flush();
        auto& sinks = s.logger->sinks();
        std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(s.file));
        s.file.reset();
    }
    if (!path.empty()) {
        std::string why;
        std::FILE* f = OpenOutsideStream(path, FileUse::Append, why);
        if (!f) {
            // Refreshed before the warning, because Warning goes through Write and must be judged
            // by the outputs that remain.
            UpdateThreshold();
            Warning("cannot open log file " + Quote(path) + " (" + why +
                    "); logging to the console only");
            if (whyOut)
                *whyOut = why;
            return false;
        }
        s.file = std::make_shared<FileSink>(f, path);
        s.file->set_level(ToSpd(consoleLevel_));
        s.logger->sinks().push_back(s.file);
    }
    UpdateThreshold();
    return true;
}

void Log::Flush() {
    State().logger->flush();
}

std::string Log::StripTags(std::string_view text) {
    std::string out;
    RewriteTags(text, false, out);
    return out;
}

// Ids count up from 1 and are not reused, so removing the same id twice does nothing the second
// time.
int Log::AddListener(Listener listener) {
    LogState& s = State();
    int id = s.nextListener++;
    s.listeners.emplace_back(id, std::move(listener));
    UpdateThreshold();
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::erase_if(s.listeners, [id](const auto& p) { return p.first == id; });
    UpdateThreshold();
}

}  // namespace engine
