/*
 * Runs the built program with bad arguments, bad input scripts and --help, then judges it by its
 * exit code and text output alone. The two failure tests are tables of cases: each case is a
 * separate run that must exit with 2 and put a given fragment on stderr. The help test instead
 * takes its expectations from the README's flag table, so a flag documented there but absent from
 * the --help text fails it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "paintline_paths.h"
#include "support/run_program.h"

using testing_support::RunProgram;

namespace {

struct BadCase {
    // Passed to RunProgram as they stand; the first one also labels a failure, so the list must
    // not be empty.
    std::vector<std::string> args;
    // A fragment searched for anywhere in stderr, so a case can pin a whole sentence or just the
    // flag it blames.
    std::string message;
};

}  // namespace

TEST(CommandLine, BadFlagsAndValuesExitWithTwoAndSayWhatIsWrong) {
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames expects a whole number from 0 to 60000000, got 'ten'"},
        // Bounded: a run of 1e300 seconds is undefined arithmetic, not a long run.
        {{"--headless", "--seconds", "1e300"}, "--seconds expects a number of seconds from 0 to"},
        {{"--headless", "--seconds", "1000001"}, "--seconds expects"},
        {{"--headless", "--frames", "60000001"}, "--frames expects a whole number from 0 to"},
        {{"--headless", "--frames", "99999999999999999999999"}, "--frames expects"},
        // Control bytes of an argument are spelled out, never sent to the terminal.
        {{"--log-level", "\x1b[31mred"}, "got '\\x1b[31mred'"},
        {{"--frames", "-1"}, "--frames expects"},
        {{"--seconds", "nan"}, "--seconds expects"},
        {{"--seed", "1x"}, "--seed expects"},
        {{"--log-level", "loud"}, "--log-level expects trace, info, warning, error or off"},
        {{"--frames", "3", "--seconds", "1"}, "cannot be used together"},
        {{"--levels", "3"}, "--levels goes with --autoplay"},
        {{"--autoplay", "--levels", "0"}, "--levels expects"},
        {{"--level", "0"}, "--level expects a level number from 1 to 1000000, got '0'"},
        {{"--level", "2x"}, "--level expects"},
        {{"--level", "1000001"}, "--level expects"},
        {{"--level", "3", "--record", "r.txt"}, "--level cannot be recorded or replayed"},
        {{"--autoplay", "--input-script", "s.txt"}, "--autoplay and --input-script cannot be used"},
        {{"--width", "10"}, "--width expects"},
        {{"--screenshot-every", "1"}, "--screenshot-every goes with --screenshot"},
        {{"--input-script", "/nonexistent/script.txt"}, "/nonexistent/script.txt: cannot read"},
        {{"--content", "/nonexistent/content"}, "is not a folder"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
    }
}

TEST(CommandLine, BadInputScriptLineNamesFileAndLine) {
    std::string dir = testing_support::MakeTempDir("paintline-script");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0.5 down 10 10\n1 up\n2 jump\n", ":3: unknown event 'jump'"},
        {"abc down 1 1\n", ":1: expected a time in seconds"},
        {"# comment\n\n2 up\n1 up\n", ":4: time goes backwards"},
        {"1 down 5\n", ":1: expected '<seconds> down <x> <y>'"},
        {"1 tap ButtonPlay\n", ":1: expected @<ui-object-name>"},
        {"1 down x 3\n", ":1: expected pixel coordinates"},
        {"-1 up\n", ":1: time must not be negative"},
        {"1 pause now\n", ":1: expected '<seconds> pause'"},
    };
    for (const auto& [text, message] : cases) {
        std::string path = dir + "/script.txt";
        testing_support::WriteFile(path, text);
        auto r = RunProgram({"--headless", "--input-script", path});
        EXPECT_EQ(r.exitCode, 2) << text;
        EXPECT_NE(r.err.find(path + message), std::string::npos) << text << " -> " << r.err;
    }
}

TEST(CommandLine, HelpListsEveryFlagOfTheReadmesTable) {
    auto r = RunProgram({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("usage: paintline"), std::string::npos);
    // Every flag the README's table explains, each at the start of a line of its own.
    std::ifstream readme(PAINTLINE_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme) << "README.md not found";
    int flags = 0;
    for (std::string line; std::getline(readme, line);) {
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes this a prefix test.
        if (line.rfind("| `--", 0) != 0)
            continue;
        // The first cell may name more than one flag: "`--frames N`, `--seconds S`".
        const std::string cell = line.substr(0, line.find('|', 1));
        for (std::size_t at = cell.find("`--"); at != std::string::npos;
             at = cell.find("`--", at + 1)) {
            // The flag's name ends at a space or at the closing backtick. In "| `--frames N`" at
            // is 2 and end is 11, so the 8 characters from index 3 give "--frames" without its
            // value.
            const std::size_t end = cell.find_first_of(" `", at + 1);
            const std::string flag = cell.substr(at + 1, end - at - 1);
            ++flags;
            EXPECT_NE(r.out.find("\n  " + flag), std::string::npos) << flag << " is not explained";
        }
    }
    // Without this count, a table whose format had changed would match no rows and the test would
    // pass having checked nothing.
    EXPECT_GT(flags, 10) << "the README's flag table was not found";
}
