#include "engine/device/analytics_log.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/text_escape.h"

namespace engine {
namespace {

// Has no colons and stops at whole seconds, as it becomes part of a file name.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Into `buffer`, whose text it returns.
std::string_view UtcNow(std::array<char, 40>& buffer) {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto ms = now.time_since_epoch().count() % 1000;
    const auto end = fmt::format_to_n(buffer.data(), buffer.size(), "{:%Y-%m-%dT%H:%M:%S}.{:03}Z",
                                      fmt::gmtime(system_clock::to_time_t(now)), ms);
    return {buffer.data(), std::min(end.size, buffer.size())};
}

// Event and SDK names are ours, but keep the line valid JSON whatever they hold.
void AppendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                else
                    out += c;
        }
    }
}

}  // namespace

AnalyticsLog::~AnalyticsLog() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Can be called again to switch files: the old descriptor is closed first, and clearing warned_
// lets the new file have its own warning. Records already in memory stay.
bool AnalyticsLog::Open(const std::string& path) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    path_ = path;
    warned_ = false;
    if (path.empty())
        return true;
    // Read access is needed because SetAsideTornLine reads the tail back; O_APPEND puts each write
    // at the current end, also after a truncation.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        Log::Warning(fmt::format("cannot write the analytics file {}: {}; reports are not kept",
                                 Quote(path), std::strerror(errno)));
        warned_ = true;
        return false;
    }
    SetAsideTornLine();
    return true;
}

// A run killed or starved of disk in the middle of a line left it unfinished: the fragment goes
// to a file of its own and the log goes on from the last whole line.
void AnalyticsLog::SetAsideTornLine() {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size <= 0)
        return;
    constexpr off_t kChunk = 4096;
    // Lines are far shorter: only the tail is read, however large the file.
    constexpr off_t kMaxTail = 64 * 1024;
    char buffer[kChunk];
    off_t end = size;
    off_t lastNewline = -1;
    while (end > 0 && lastNewline < 0 && size - end < kMaxTail) {
        const off_t start = end > kChunk ? end - kChunk : 0;
        const ssize_t n = ::pread(fd_, buffer, static_cast<std::size_t>(end - start), start);
        if (n <= 0)
            return;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') {
                lastNewline = start + i;
                break;
            }
        end = start;
    }
    if (lastNewline < 0 && end > 0) {
        SetAsideWholeFile();
        return;
    }
    const off_t keep = lastNewline + 1;
    if (keep == size)
        return;
    std::string torn(static_cast<std::size_t>(size - keep), '\0');
    if (::pread(fd_, torn.data(), torn.size(), keep) != static_cast<ssize_t>(torn.size()))
        return;
    const std::string aside = fmt::format("{}.torn-{}", path_, UtcStamp());
    const int out = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool saved =
        out >= 0 && ::write(out, torn.data(), torn.size()) == static_cast<ssize_t>(torn.size());
    if (out >= 0)
        ::close(out);
    if (!saved) {
        ::unlink(aside.c_str());
        Log::Warning(fmt::format(
            "the analytics file {} ends in an unfinished line of {} bytes that could not be set "
            "aside; dropped it",
            Quote(path_), torn.size()));
    } else {
        Log::Warning(
            fmt::format("the analytics file {} ended in an unfinished line; set it aside as {}",
                        Quote(path_), Quote(aside)));
    }
    if (::ftruncate(fd_, keep) != 0)
        Log::Warning(fmt::format("cannot cut the unfinished line off {}: {}", Quote(path_),
                                 std::strerror(errno)));
}

// No line end in the whole tail: not a log of whole lines. The file goes aside as it is (no byte
// of it read) and a fresh one starts.
void AnalyticsLog::SetAsideWholeFile() {
    const std::string aside = fmt::format("{}.torn-{}", path_, UtcStamp());
    if (::link(path_.c_str(), aside.c_str()) != 0) {
        Log::Warning(fmt::format(
            "the analytics file {} holds no whole line at its end and cannot be set aside ({}); "
            "reports are not kept",
            Quote(path_), std::strerror(errno)));
        ::close(fd_);
        fd_ = -1;
        warned_ = true;
        return;
    }
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    Log::Warning(fmt::format(
        "the analytics file {} holds no whole line at its end; set it aside as {} and started "
        "a fresh one",
        Quote(path_), Quote(aside)));
    if (fd_ < 0)
        warned_ = true;
}

std::string AnalyticsLog::FormatLine(std::string_view utcTime, const AnalyticsRecord& r) {
    std::string line;
    FormatLine(line, utcTime, r);
    return line;
}

void AnalyticsLog::FormatLine(std::string& line, std::string_view utcTime,
                              const AnalyticsRecord& r) {
    line.assign("{\"time\":\"");
    AppendEscaped(line, utcTime);
    line += "\",\"sdk\":\"";
    AppendEscaped(line, r.sdk);
    line += "\",\"event\":\"";
    AppendEscaped(line, r.event);
    line += '"';
    if (r.level)
        fmt::format_to(std::back_inserter(line), ",\"level\":{}", *r.level);
    line += "}\n";
}

void AnalyticsLog::Write(std::string_view sdk, std::string_view event, std::optional<int> level) {
    records_.push_back({std::string(sdk), std::string(event), level});
    if (fd_ < 0)
        return;
    std::array<char, 40> time;
    FormatLine(line_, UtcNow(time), records_.back());
    const std::string& line = line_;
    // Written and flushed per line, whole or not at all: a short write (full disk) is cut off
    // again, so the file only ever holds whole lines and later lines start clean.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    std::size_t done = 0;
    int error = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == line.size()) {
        if (warned_ && failing_)
            Log::Warning(fmt::format("the analytics file {} is written again", Quote(path_)));
        failing_ = false;
        return;
    }
    if (done > 0 && before >= 0 && ::ftruncate(fd_, before) != 0) {
        // Left for the next start to set aside.
    }
    if (!warned_)
        Log::Warning(fmt::format("cannot write the analytics file {}: {}; reports are not kept",
                                 Quote(path_), std::strerror(error)));
    warned_ = true;
    failing_ = true;
}

}  // namespace engine
