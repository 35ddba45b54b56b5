#pragma once
// The file the SDK stand-ins report to: one JSON object a line in analytics.jsonl, each with its
// UTC time, the SDK, the event name and (where it has one) the level number. A file that cannot be
// written costs a warning, never the game.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

struct AnalyticsRecord {
    std::string sdk;    // "publisher", "social"
    std::string event;  // "level_start", "level_fail", "level_complete", "initialize", ...
    std::optional<int> level;
};

class AnalyticsLog : public EngineExtension {
public:
    // Room for the records and the line of a long session: a write in play allocates nothing.
    explicit AnalyticsLog(Engine&) {
        records_.reserve(1024);
        line_.reserve(256);
    }
    ~AnalyticsLog() override;

    static AnalyticsLog& Current() { return Engine::Current().Extension<AnalyticsLog>(); }

    // Appends to `path` from now on (the file is created when missing); an empty path keeps the
    // records in memory only. False, with a warning logged, when the file cannot be opened. An
    // unfinished last line (a run cut off mid-write) is moved to <path>.torn-<UTC time> first.
    // Lines are written whole or not at all; a failed write is warned about once.
    bool Open(const std::string& path);
    const std::string& path() const { return path_; }

    void Write(std::string_view sdk, std::string_view event, std::optional<int> level = {});

    // What has been written in this run, for tests and the autoplay summary.
    const std::vector<AnalyticsRecord>& records() const { return records_; }

    // `{"time":"...","sdk":"publisher","event":"level_start","level":3}`
    static std::string FormatLine(std::string_view utcTime, const AnalyticsRecord& r);
    // The same line, into `out` (cleared first; its room is kept).
    static void FormatLine(std::string& out, std::string_view utcTime, const AnalyticsRecord& r);

private:
    void SetAsideTornLine();
    void SetAsideWholeFile();

    std::string path_;
    int fd_ = -1;
    bool warned_ = false;
    bool failing_ = false;
    std::vector<AnalyticsRecord> records_;
    std::string line_;
};

}  // namespace engine
