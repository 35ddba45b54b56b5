// The program with --autoplay: the bot plays the shipped levels headless, prints its summary lines
// whatever the log level, stops after the won levels asked for, and leaves the progress and the
// analytics notices a person's game would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "support/run_program.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;

using testing_support::Lines;

// The bot's own lines among everything on standard output.
std::vector<std::string> SummaryLines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(out))
        if (line.rfind("level ", 0) == 0 || line.rfind("autoplay ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// "<event>:<level>" of the publisher's level notices, in file order.
std::vector<std::string> LevelNotices(const std::string& analyticsPath) {
    std::vector<std::string> notices;
    std::ifstream in(analyticsPath);
    const std::string event = "\"event\":\"", level = "\",\"level\":";
    for (std::string line; std::getline(in, line);) {
        const auto e = line.find(event + "level_");
        const auto l = line.find(level);
        if (e == std::string::npos || l == std::string::npos || l < e)
            continue;
        const std::string name = line.substr(e + event.size(), l - e - event.size());
        const std::string number =
            line.substr(l + level.size(), line.find('}', l) - l - level.size());
        notices.push_back(name + ":" + number);
    }
    return notices;
}

// Matches `text` against `pattern`, where '#' stands for one or more digits, '9' for exactly one
// and "{won|failed}" for one of the words; the runs of '#' go to `numbers`.
bool Matches(const std::string& text, const std::string& pattern,
             std::vector<std::string>* numbers = nullptr) {
    std::size_t t = 0;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '#') {
            const std::size_t from = t;
            while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t])))
                ++t;
            if (t == from)
                return false;
            if (numbers)
                numbers->push_back(text.substr(from, t - from));
        } else if (pattern[p] == '9') {
            if (t >= text.size() || !std::isdigit(static_cast<unsigned char>(text[t++])))
                return false;
        } else if (pattern[p] == '{') {
            const std::size_t close = pattern.find('}', p);
            bool any = false;
            for (std::size_t a = p + 1; a < close;) {
                std::size_t bar = std::min(pattern.find('|', a), close);
                const std::string word = pattern.substr(a, bar - a);
                if (!any && text.compare(t, word.size(), word) == 0) {
                    t += word.size();
                    any = true;
                }
                a = bar + 1;
            }
            if (!any)
                return false;
            p = close;
        } else if (t >= text.size() || text[t++] != pattern[p]) {
            return false;
        }
    }
    return t == text.size();
}

const std::string kLevelLine = "level # {won|failed} game_s=#.9 coins=#";
const std::string kSummaryLine =
    "autoplay levels=# won=# game_s=#.9 wall_s=#.99 ratio=#.9 frames=# peak_rss_mib=#.9";

TEST(Autoplay, FinishesLevelsOneToThreeAndLeavesTheirProgressAndNotices) {
    const std::string dir = MakeTempDir("paintline-autoplay");
    const std::string data = dir + "/data";
    auto r = RunProgram({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir",
                         data, "--log-level", "off"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // With the log off, standard output holds the bot's lines and nothing else.
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        EXPECT_TRUE(Matches(line, kLevelLine)) << line;
        EXPECT_EQ(line.rfind("level " + std::to_string(i + 1) + " won ", 0), 0u) << line;
    }
    std::vector<std::string> n;
    ASSERT_TRUE(Matches(lines[3], kSummaryLine, &n)) << lines[3];
    EXPECT_EQ(n[0], "3");
    EXPECT_EQ(n[1], "3");

    auto prefs = engine::Prefs::Open(data);
    EXPECT_EQ(prefs->GetInt("Stats_MaxFinishedLevel", 0), 3);
    // The coins of three levels paid for upgrades, bought by tapping the panel's buttons.
    int bought = 0;
    for (const char* key : {"PlayerMovementSpeedLevel", "PlayerCapacityLevel",
                            "PlayerDamagePowerLevel", "PlayerMinionPowerLevel"})
        bought += prefs->GetInt(key, 1) - 1;
    EXPECT_GT(bought, 0);

    const std::vector<std::string> expected = {"level_start:1", "level_complete:1",
                                               "level_start:2", "level_complete:2",
                                               "level_start:3", "level_complete:3"};
    EXPECT_EQ(LevelNotices(data + "/analytics.jsonl"), expected);
}

// Everything but the wall-clock and memory figures, for comparing runs.
std::string WithoutWallClock(const std::string& line) {
    std::string kept;
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w.rfind("wall_s=", 0) != 0 && w.rfind("ratio=", 0) != 0 &&
            w.rfind("peak_rss_mib=", 0) != 0)
            kept += w + " ";
    return kept;
}

TEST(Autoplay, StopsAfterTheLevelsAskedForAndRepeatsForASeed) {
    const std::string dir = MakeTempDir("paintline-autoplay");
    auto run = [&](const std::string& name, const std::string& seed) {
        // The default log level: the bot's lines come among the log's.
        return RunProgram({"--headless", "--autoplay", "--levels", "1", "--seed", seed,
                           "--data-dir", dir + "/" + name});
    };
    auto first = run("a", "7");
    auto again = run("b", "7");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(again.exitCode, 0) << again.err;

    const std::vector<std::string> lines = SummaryLines(first.out);
    ASSERT_EQ(lines.size(), 2u) << first.out;
    EXPECT_TRUE(Matches(lines[0], kLevelLine)) << lines[0];
    EXPECT_EQ(lines[0].rfind("level 1 won ", 0), 0u) << lines[0];
    std::vector<std::string> n;
    ASSERT_TRUE(Matches(lines[1], kSummaryLine, &n)) << lines[1];
    EXPECT_EQ(n[0], "1");
    EXPECT_EQ(n[1], "1");

    // Stopped at once: level 2 never started.
    EXPECT_EQ(LevelNotices(dir + "/a/analytics.jsonl"),
              (std::vector<std::string>{"level_start:1", "level_complete:1"}));

    const std::vector<std::string> repeated = SummaryLines(again.out);
    ASSERT_EQ(repeated.size(), 2u) << again.out;
    EXPECT_EQ(repeated[0], lines[0]);
    EXPECT_EQ(WithoutWallClock(repeated[1]), WithoutWallClock(lines[1]));
    EXPECT_NE(repeated[1].find(" frames="), std::string::npos);
}

TEST(Autoplay, StartsAtTheLevelAskedForAndRaisesTheStoredProgressOnlyByAWin) {
    const std::string dir = MakeTempDir("paintline-autoplay-level");
    const std::string data = dir + "/data";
    {
        auto prefs = engine::Prefs::Open(data);
        prefs->SetInt("Stats_MaxFinishedLevel", 12);
        prefs->SetInt("Stats_LastFinishedLevel", 12);
    }
    // A lost or unfinished level changes nothing stored.
    auto cut = RunProgram({"--headless", "--level", "4", "--seconds", "3", "--data-dir", data});
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    {
        auto prefs = engine::Prefs::Open(data);
        EXPECT_EQ(prefs->GetInt("Stats_MaxFinishedLevel", 0), 12);
        EXPECT_EQ(prefs->GetInt("Stats_LastFinishedLevel", 0), 12);
    }
    // Won: level 4, then the one after it; the highest finished level stays 12.
    auto r = RunProgram(
        {"--headless", "--autoplay", "--levels", "2", "--level", "4", "--data-dir", data});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = SummaryLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].rfind("level 4 won ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("level 5 won ", 0), 0u) << lines[1];
    auto prefs = engine::Prefs::Open(data);
    EXPECT_EQ(prefs->GetInt("Stats_MaxFinishedLevel", 0), 12) << "a replayed level lowered it";
    EXPECT_EQ(prefs->GetInt("Stats_LastFinishedLevel", 0), 5);
}

}  // namespace
