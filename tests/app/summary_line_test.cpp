// The bot's summary lines are read by scripts: their form is fixed to the character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"

namespace {

TEST(SummaryLines, LevelLinesKeepTheirExactForm) {
    struct Case {
        app::LevelOutcome outcome;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{3, true, 182.4, 23410}, "level 3 won game_s=182.4 coins=23410"},
        {{12, false, 7.25, 0}, "level 12 failed game_s=7.2 coins=0"},
        {{1, true, 59.96, 3000000000LL}, "level 1 won game_s=60.0 coins=3000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::FormatLevelLine(c.outcome), c.line);
}

TEST(SummaryLines, TheRunLineDividesGameByWallTime) {
    app::RunSummary s;
    s.levels = 3;
    s.won = 3;
    s.gameSeconds = 512.9;
    s.wallSeconds = 1.82;
    s.frames = 30774;
    s.peakRssMib = 41.2;
    EXPECT_EQ(app::FormatSummaryLine(s),
              "autoplay levels=3 won=3 game_s=512.9 wall_s=1.82 ratio=281.8 frames=30774 "
              "peak_rss_mib=41.2");
    s = {};
    EXPECT_EQ(app::FormatSummaryLine(s),
              "autoplay levels=0 won=0 game_s=0.0 wall_s=0.00 ratio=0.0 frames=0 peak_rss_mib=0.0");
}

TEST(SummaryLines, PeakResidentSizeIsInMebibytes) {
    // A test process holds some MiB; a figure in KiB or bytes would be thousands of times more.
    const double mib = app::PeakRssMib();
    EXPECT_GT(mib, 1.0);
    EXPECT_LT(mib, 4096.0);
}

}  // namespace
