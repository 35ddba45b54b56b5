#include "engine/device/analytics_log.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    const auto ms = now.time_since_epoch().count() % 1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(system_clock::to_time_t(now)),
                       ms);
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
    if (file_)
        std::fclose(file_);
}

bool AnalyticsLog::Open(const std::string& path) {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_ = path;
    warned_ = false;
    if (path.empty())
        return true;
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) {
        Log::Warning(fmt::format("cannot write the analytics file '{}': {}; reports are not kept",
                                 path, std::strerror(errno)));
        warned_ = true;
        return false;
    }
    return true;
}

std::string AnalyticsLog::FormatLine(std::string_view utcTime, const AnalyticsRecord& r) {
    std::string line = "{\"time\":\"";
    AppendEscaped(line, utcTime);
    line += "\",\"sdk\":\"";
    AppendEscaped(line, r.sdk);
    line += "\",\"event\":\"";
    AppendEscaped(line, r.event);
    line += '"';
    if (r.level)
        line += fmt::format(",\"level\":{}", *r.level);
    line += "}\n";
    return line;
}

void AnalyticsLog::Write(std::string_view sdk, std::string_view event, std::optional<int> level) {
    records_.push_back({std::string(sdk), std::string(event), level});
    if (!file_)
        return;
    const std::string line = FormatLine(UtcNow(), records_.back());
    // Flushed per line: a killed run keeps every report it made.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        if (!warned_)
            Log::Warning(
                fmt::format("cannot write the analytics file '{}': {}; reports are not kept", path_,
                            std::strerror(errno)));
        warned_ = true;
    }
}

}  // namespace engine
