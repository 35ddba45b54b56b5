// Recorded runs of the program played back headless: the same levels, coins, stored progress and
// analytics as the recorded session, as far as it went.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "paintline_paths.h"
#include "replay/replay_support.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace replay_test;
using testing_support::RunProgram;
using testing_support::WriteFile;

using testing_support::CountOf;
using testing_support::ReadFile;

// The tests start the program as a child process and judge it from outside, by its exit status,
// its output and the files it leaves. A session is recorded into one data directory and replayed
// into another, and LevelLines, StoredPrefs and AnalyticsEvents turn both sides into lists that
// can be compared. Other tests write recordings by hand to reach the refusals and the mismatch
// notices. Steps within a test share its folder, so their order matters where one run builds on
// the progress another stored.
TEST(ReplayRun, AutoplayOfThreeLevelsReplaysToTheSameOutcome) {
    const TempDir temp("paintline-replay-run");
    const std::string& dir = temp.path;
    const std::string file = dir + "/three.replay";
    auto rec = RunProgram({"--headless", "--autoplay", "--levels", "3", "--seed", "11",
                           "--data-dir", dir + "/rec", "--record", file});
    ASSERT_EQ(rec.exitCode, 0) << rec.err;
    const std::vector<std::string> levels = LevelLines(rec.out);
    ASSERT_EQ(levels.size(), 3u) << rec.out;
    const std::string text = ReadFile(file);
    // The closing line marks a session that ended normally; the kill test below depends on it
    // being absent.
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");

    auto rep = RunProgram({"--headless", "--replay", file, "--data-dir", dir + "/rep"});
    ASSERT_EQ(rep.exitCode, 0) << rep.err;
    EXPECT_EQ(LevelLines(rep.out), levels);
    EXPECT_NE(rep.out.find("replay levels=3 won=3 "), std::string::npos) << rep.out;
    EXPECT_EQ(CountOf(rep.out, "cut short"), 0);
    EXPECT_EQ(StoredPrefs(dir + "/rep"), StoredPrefs(dir + "/rec"));
    EXPECT_EQ(AnalyticsEvents(dir + "/rep"), AnalyticsEvents(dir + "/rec"));
    // Two empty stores would compare equal as well, so the comparison above means something only
    // if this one holds entries.
    EXPECT_FALSE(StoredPrefs(dir + "/rec").empty());

    // A session that starts from stored progress carries it: a replay elsewhere ends with the
    // same store, though it never saw the first data directory.
    const std::string more = dir + "/more.replay";
    // Uses the first session's data directory again, so it begins with three levels finished and
    // its single level has to be level 4.
    auto rec2 = RunProgram({"--headless", "--autoplay", "--levels", "1", "--seed", "4",
                            "--data-dir", dir + "/rec", "--record", more});
    ASSERT_EQ(rec2.exitCode, 0) << rec2.err;
    ASSERT_EQ(LevelLines(rec2.out).size(), 1u) << rec2.out;
    // rfind from position 0 matches only at the start of the line, and the space after the 4 keeps
    // "level 40" from passing.
    EXPECT_EQ(LevelLines(rec2.out)[0].rfind("level 4 ", 0), 0u) << rec2.out;
    auto rep2 = RunProgram({"--headless", "--replay", more, "--data-dir", dir + "/rep2"});
    ASSERT_EQ(rep2.exitCode, 0) << rep2.err;
    EXPECT_EQ(LevelLines(rep2.out), LevelLines(rec2.out));
    EXPECT_EQ(StoredPrefs(dir + "/rep2"), StoredPrefs(dir + "/rec"));

    // Without --data-dir the replay plays in a fresh folder of its own, says where, and leaves
    // nothing behind.
    auto rep3 = RunProgram({"--headless", "--replay", more, "--log-level", "info"});
    ASSERT_EQ(rep3.exitCode, 0) << rep3.err;
    EXPECT_EQ(LevelLines(rep3.out), LevelLines(rec2.out));
    const std::string said = "replay: the data directory is '";
    const auto at = rep3.out.find(said);
    ASSERT_NE(at, std::string::npos) << rep3.out;
    // The opening quote is the last character of said, so the path begins right after it and runs
    // to the next quote. For '/tmp/a' that gives a length of 6.
    const std::string repDir =
        rep3.out.substr(at + said.size(), rep3.out.find('\'', at + said.size()) - at - said.size());
    EXPECT_NE(rep3.out.find("removed its data directory '" + repDir + "'"), std::string::npos)
        << rep3.out;
    EXPECT_FALSE(fs::exists(repDir)) << repDir;
}

TEST(ReplayRun, ARecordingCutShortBySigkillReplaysUpToTheKill) {
    const TempDir temp("paintline-replay-kill");
    const std::string& dir = temp.path;
    const std::string file = dir + "/killed.replay";
    // Spawn returns while the program is still running, which RunProgram does not, so the test can
    // kill it in the middle of a level. Forty levels leave plenty to play once the first one is
    // reported.
    const pid_t pid = Spawn(PAINTLINE_APP,
                            {"--headless", "--autoplay", "--levels", "40", "--seed", "21",
                             "--data-dir", dir + "/rec", "--record", file},
                            {}, dir + "/out", dir + "/err");
    // Has to stop the test: kill with a pid of -1 would signal every process this user may signal.
    ASSERT_GT(pid, 0);
    // The result is asserted only after the kill, so running out of time does not leave the
    // program behind.
    const bool played = WaitFor(300.0, [&] { return !LevelLines(ReadFile(dir + "/out")).empty(); });
    SleepSeconds(0.3);  // well into the next level
    kill(pid, SIGKILL);
    // The files are read only after this, when the process is gone and can no longer add to them.
    // The expected status is 128 + 9 = 137.
    EXPECT_EQ(Wait(pid, 30.0), 128 + SIGKILL);
    ASSERT_TRUE(played) << ReadFile(dir + "/err");
    const std::vector<std::string> killedLevels = LevelLines(ReadFile(dir + "/out"));
    const std::vector<std::string> killedEvents = AnalyticsEvents(dir + "/rec");
    const std::string text = ReadFile(file);
    ASSERT_EQ(CountOf(text, "\nend\n"), 0) << "the killed session wrote its end";
    // Whole lines only: a write the kill cut short is left out.
    const int frames = CountOf(text.substr(0, text.rfind('\n') + 1), "\nframe ");

    auto rep = RunProgram({"--headless", "--replay", file, "--data-dir", dir + "/rep"});
    ASSERT_EQ(rep.exitCode, 0) << rep.err;
    EXPECT_NE(rep.out.find("cut short"), std::string::npos) << rep.out;
    // A recording that ends in "frame 7 0.02", a newline and "frame 8 0." counts seven frames,
    // since counting stops at the last newline. The newline in the searched text keeps frames=7
    // from matching frames=70.
    EXPECT_NE(rep.out.find("frames=" + std::to_string(frames) + "\n"), std::string::npos)
        << "every recorded frame is played: " << frames << "\n"
        << rep.out.substr(rep.out.rfind("replay levels="));
    // The frame being stepped when the kill came is in the file, so the replay may go that one
    // frame further; everything the killed run did, it does the same.
    const std::vector<std::string> replayedLevels = LevelLines(rep.out);
    // A prefix rather than an equal list: if the kill came during the frame that finished a level,
    // the replay reports that level and the killed run does not.
    EXPECT_TRUE(StartsWith(replayedLevels, killedLevels)) << rep.out;
    EXPECT_LE(replayedLevels.size(), killedLevels.size() + 1);
    EXPECT_TRUE(StartsWith(AnalyticsEvents(dir + "/rep"), killedEvents));
    // Only keys that begin with Stats_ are compared, not the whole store as in the first test,
    // because the replay may be one frame ahead of what the killed run had saved.
    if (replayedLevels.size() == killedLevels.size()) {
        // No level ended in the last frame: the level statistics are stored alike.
        auto stats = [](const std::vector<std::string>& prefs) {
            std::vector<std::string> out;
            for (const auto& p : prefs)
                if (p.rfind("Stats_", 0) == 0)
                    out.push_back(p);
            return out;
        };
        EXPECT_EQ(stats(StoredPrefs(dir + "/rep")), stats(StoredPrefs(dir + "/rec")));
        // Guards against a comparison of two empty lists.
        EXPECT_FALSE(stats(StoredPrefs(dir + "/rep")).empty());
    }
}

// message is a fragment to look for, not the whole output. A number after the path in it is the
// line of the recording that was refused.
struct Refusal {
    const char* name;
    std::string text;     // the recording, "" for none written
    std::string message;  // on standard error
};

TEST(ReplayRun, BadRecordingsAndDataDirectoriesAreRefusedWithExitTwo) {
    const TempDir temp("paintline-replay-bad");
    const std::string& dir = temp.path;
    const std::string head =
        "paintline-replay 1\nversion 0.1.0\nseed 1\ncontent 0\nscreen 1080 1920\nbegin\n";
    const std::vector<Refusal> cases = {
        {"malformed", head + "frame 1 0.02\n0.0 down 5\n", dir + "/bad.replay:8: expected"},
        {"not a recording", "1.0 down 5 5\n", dir + "/bad.replay:1: not a session recording"},
        {"missing", "", dir + "/bad.replay: cannot read the recording"},
    };
    for (const Refusal& c : cases) {
        // The cases share one path: without this, the missing case would find the file of the case
        // before it. Removing a file that is not there is no error.
        fs::remove(dir + "/bad.replay");
        if (!c.text.empty())
            WriteFile(dir + "/bad.replay", c.text);
        auto r = RunProgram(
            {"--headless", "--replay", dir + "/bad.replay", "--data-dir", dir + "/data"});
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
        // A refusal must come before the data directory is created, which also lets the cases
        // share one name for it.
        EXPECT_FALSE(fs::exists(dir + "/data")) << c.name;
    }

    // A data directory that holds something is never written over.
    WriteFile(dir + "/good.replay", head + "frame 1 0.02\nend\n");
    fs::create_directories(dir + "/used");
    // The text need not be a real database: it makes the directory non-empty, and reading it back
    // shows that the file was left alone.
    WriteFile(dir + "/used/prefs.db", "someone's progress");
    auto r =
        RunProgram({"--headless", "--replay", dir + "/good.replay", "--data-dir", dir + "/used"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("needs an empty or new data directory; '" + dir + "/used'"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir + "/used/prefs.db"), "someone's progress");
    // Exactly one entry, so nothing was added beside prefs.db either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/used"), fs::directory_iterator()), 1);

    // An unwritable recording ends a run before it starts.
    auto w = RunProgram({"--headless", "--frames", "2", "--data-dir", dir + "/d2", "--record",
                         dir + "/no/such/dir/x.replay"});
    // The parent folders do not exist, and the program is expected to report that rather than
    // create them.
    EXPECT_EQ(w.exitCode, 2);
    EXPECT_NE(w.err.find("cannot write the recording '" + dir + "/no/such/dir/x.replay'"),
              std::string::npos)
        << w.err;
}

TEST(ReplayRun, AnotherVersionOrContentIsNamedAndTheReplayStillRuns) {
    const TempDir temp("paintline-replay-mismatch");
    const std::string& dir = temp.path;
    WriteFile(dir + "/old.replay",
              "paintline-replay 1\nversion 0.0.7\nseed 1\ncontent 0123456789abcdef\n"
              "screen 1080 1920\nbegin\nframe 1 0.02\nframe 2 0.02\nend\n");
    auto r =
        RunProgram({"--headless", "--replay", dir + "/old.replay", "--data-dir", dir + "/data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Both streams are joined, so the test does not depend on which of them carries the notices.
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("recorded with paintline 0.0.7, this is "), std::string::npos) << all;
    EXPECT_NE(all.find("recorded with content 0123456789abcdef, the content folder"),
              std::string::npos)
        << all;
    // Both frames are played despite the two mismatches; the newline rules out a longer number
    // such as 20.
    EXPECT_NE(all.find("frames=2\n"), std::string::npos) << all;
}

// message is a fragment expected on standard error, and it also names the case when a check fails.
struct Clash {
    std::vector<std::string> args;
    std::string message;
};

TEST(ReplayRun, ReplayFlagsThatCannotGoTogetherExitWithTwo) {
    // No files called x, y or s are made here: the expected messages concern the flags alone, so
    // the flags have to be checked before a recording is opened. In the last case --record ends
    // the command line and so has no value.
    const std::vector<Clash> cases = {
        {{"--replay", "x"}, "--replay plays a recording back headless: add --headless"},
        {{"--headless", "--replay", "x", "--record", "y"},
         "--record and --replay cannot be used together"},
        {{"--headless", "--replay", "x", "--autoplay"}, "drop --autoplay"},
        {{"--headless", "--replay", "x", "--input-script", "s"}, "drop --input-script"},
        {{"--headless", "--replay", "x", "--seed", "3"}, "--replay uses the recorded seed"},
        {{"--headless", "--record"}, "--record needs a value"},
    };
    for (const Clash& c : cases) {
        auto r = RunProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << ": " << r.err;
    }
}

}  // namespace
