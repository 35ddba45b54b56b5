// Input scripts that are not scripts: the program names the file and the line, ends with status 2
// before play, and leaves the stored progress alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::WriteFile;

// Each case gets its own folder with a script and a freshly seeded store, so a refusal in one case
// cannot hide lost progress in another.
TEST(DamagedInputScript, IsRefusedWithFileAndLineBeforeAnythingIsPlayed) {
    struct BadScript {
        const char* what;
        std::string text;  // empty: the script path is a directory
        // Matched directly after the script's path, so it starts with ":<line>:" when one line is
        // at fault and with ": " when the whole file is.
        std::string message;
    };
    const std::vector<BadScript> cases = {
        {"binary bytes", std::string("0.5 up\n\x00\x01 down\n", 15),
         ":2: expected a time in seconds, got '\\x00\\x01'"},
        {"a bad line after comments and CRLF endings",
         "# warm-up\r\n0.5 down 540 960\r\n1 up\r\n\r\n2 tap @\r\n",
         ":5: expected @<ui-object-name>, got '@'"},
        {"a time beyond any double", "1e400 up\n", ":1: expected a time in seconds, got '1e400'"},
        {"an escape sequence as the event", "1 \x1b[2J\n", ":1: unknown event '\\x1b[2J'"},
        {"a directory", "", ": cannot read the input script: it is a directory"},
        {"a time that never comes", "1 down 5 5\n1e300 up\n",
         ":2: time 1e300 is beyond the limit of 1000000 s"},
        {"a line longer than any script's", "1 up # " + std::string(5000, 'x') + "\n",
         ":1: the line is longer than 4096 bytes"},
        {"more bytes than any script has", std::string(17u << 20, '\n'),
         ": cannot read the input script: it holds 17825792 bytes, more than the limit"},
    };
    const fs::path dir = MakeTempDir("paintline-script-damage");
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.what);
        // The index comes from the element's address, so the loop must bind by reference; a copy
        // would not lie inside the vector.
        const fs::path run = dir / ("case-" + std::to_string(&c - cases.data()));
        const fs::path script = run / "script.txt";
        // With empty text the script path itself becomes a directory, and its parent folder is
        // created along with it.
        fs::create_directories(c.text.empty() ? script : run);
        if (!c.text.empty())
            WriteFile(script.string(), c.text);
        sturdiness::SeedProgress(run / "data");

        const auto r = RunProgram({"--headless", "--input-script", script.string(), "--data-dir",
                                   (run / "data").string()});
        // These checks are non-fatal, so one failing case neither skips the later ones nor the
        // removal of the folder.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(script.string() + c.message), std::string::npos) << r.err;
        sturdiness::ExpectProgressKept(run / "data");
    }
    fs::remove_all(dir);
}

// Devices and pipes are refused as not files (file_options_test); a file past the cap is refused
// by its size before it is read.
TEST(DamagedInputScript, AFileBeyondTheLimitIsRefusedUnread) {
    const fs::path dir = MakeTempDir("paintline-script-huge");
    const fs::path script = dir / "huge.txt";
    WriteFile(script.string(), "");
    fs::resize_file(script, (std::uintmax_t{16} << 20) + 1);  // sparse: costs no disk
    const auto r = RunProgram({"--headless", "--input-script", script.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script.string() +
                         ": cannot read the input script: it holds 16777217 bytes, more than the "
                         "limit"),
              std::string::npos)
        << r.err;
    fs::remove_all(dir);
}

// A tap on an element that never shows up ends the run instead of waiting forever.
TEST(DamagedInputScript, AnElementThatNeverBecomesTouchableEndsTheRunWithFileAndLine) {
    const fs::path dir = MakeTempDir("paintline-script-never");
    const fs::path script = dir / "script.txt";
    WriteFile(script.string(), "# boot\n0.5 down 5 5\n0.6 up\n1 tap @NoSuchButton\n2 up\n");
    sturdiness::SeedProgress(dir / "data");
    const auto r = RunProgram({"--headless", "--input-script", script.string(), "--data-dir",
                               (dir / "data").string(), "--log-level", "warning"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script.string() +
                         ":4: UI element 'NoSuchButton' could not be touched within 60 s"),
              std::string::npos)
        << r.err;
    sturdiness::ExpectProgressKept(dir / "data");
    fs::remove_all(dir);
}

}  // namespace
