// A long headless autoplay per seed: every level is won, nothing logs an error, and no pool ever
// grows (a pool grows only when an object is asked for and none is free, which the pool logs as
// "Expand List"). The suite runs the first 20 levels on the program it was built with;
// scripts/test runs 200 levels on the optimised program, whose peak resident memory it bounds,
// through
//   PAINTLINE_SOAK_APP=<paintline> PAINTLINE_SOAK_LEVELS=200 PAINTLINE_SOAK_PEAK_MIB=N test_soak
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, WinsEveryLevelWithoutErrorsOrPoolGrowth) {
    const std::string app = Setting("PAINTLINE_SOAK_APP", PAINTLINE_APP);
    const int levels = std::stoi(Setting("PAINTLINE_SOAK_LEVELS", "20"));
    // scripts/test's "0 skips it" reaches this test through the environment too.
    if (levels <= 0)
        GTEST_SKIP() << "PAINTLINE_SOAK_LEVELS=" << levels << ": no soak";
    const std::string seed = std::to_string(GetParam());
    const fs::path dir = testing_support::MakeTempDir("paintline-soak");
    const fs::path out = dir / "out", err = dir / "err";

    // Info level: pool growth is logged there, errors and warnings anyway.
    sturdiness::ChildProcess run(
        app,
        {"--headless", "--autoplay", "--levels", std::to_string(levels), "--seed", seed,
         "--data-dir", (dir / "data").string(), "--log-level", "info"},
        out.string(), err.string());
    ASSERT_TRUE(run.started());
    const int code = run.Wait();
    const std::string said = sturdiness::ReadBytes(out) + sturdiness::ReadBytes(err);
    EXPECT_EQ(code, 0) << sturdiness::ReadBytes(err);

    int won = 0, failed = 0, next = 1;
    std::string summary;
    std::vector<std::string> problems;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        int level = 0;
        char outcome[8] = {};
        if (std::sscanf(line.c_str(), "level %d %7s", &level, outcome) == 2) {
            EXPECT_EQ(level, next) << "levels are played in order: " << line;
            if (std::string(outcome) == "won") {
                ++won;
                next = level + 1;
            } else {
                ++failed;
            }
        } else if (line.rfind("autoplay ", 0) == 0) {
            summary = line;
        } else if (line.find("[error]") != line.npos || line.find("Expand List") != line.npos ||
                   line.rfind("paintline:", 0) == 0) {
            if (problems.size() < 20)
                problems.push_back(line);
        }
    }
    EXPECT_EQ(won, levels);
    EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
    ASSERT_FALSE(summary.empty()) << "no summary line";
    EXPECT_NE(summary.find(" won=" + std::to_string(levels) + " "), std::string::npos) << summary;
    // The bound holds for the optimised program only (a sanitizer build needs far more).
    if (const std::string bound = Setting("PAINTLINE_SOAK_PEAK_MIB", ""); !bound.empty()) {
        const std::size_t at = summary.find(" peak_rss_mib=");
        ASSERT_NE(at, std::string::npos) << "no peak_rss_mib in: " << summary;
        const double peak = std::strtod(summary.c_str() + at + 14, nullptr);
        EXPECT_GT(peak, 0.0) << summary;
        EXPECT_LE(peak, std::strtod(bound.c_str(), nullptr))
            << "peak resident memory over " << levels << " levels: " << summary;
    }
    // The figures of the run, for the log of whoever runs the soak.
    std::cout << "seed " << seed << " (" << failed << " failed attempts): " << summary << "\n";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Values(1, 2, 3));

}  // namespace
