// Files named on the command line, through the real program: what is not a regular file (a FIFO,
// a folder, an endless device) is refused at once instead of hanging the start; outputs may also
// be a terminal or /dev/null; an output naming one of the game's own files is refused before
// anything is written; and outputs that fail in the middle of a run say so once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "paintline_paths.h"
#include "sturdiness/child_process.h"
#include "sturdiness/scratch_mount.h"
#include "sturdiness/store_probe.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using sturdiness::ChildProcess;
using sturdiness::ReadBytes;
using testing_support::CountOf;
using testing_support::MakeTempDir;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::WriteFile;

class FileOptions : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("paintline-files");
        ASSERT_FALSE(dir_.empty());
        data_ = dir_ / "data";
        sturdiness::SeedProgress(data_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the program, killing it if it has not ended after `seconds` (a hang is a failure, not
    // a stuck suite). The bound is far above a refused start, even on a loaded machine.
    ProgramResult RunBounded(const std::vector<std::string>& args, double seconds = 120) {
        const std::string out = (dir_ / "run.out").string();
        const std::string err = (dir_ / "run.err").string();
        ChildProcess run(PAINTLINE_APP, args, out, err);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (run.Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ProgramResult r;
        if (run.Running()) {
            run.Signal(SIGKILL);
            hung_ = true;
        }
        r.exitCode = run.Wait();
        r.out = ReadBytes(out);
        r.err = ReadBytes(err);
        return r;
    }

    fs::path dir_;
    fs::path data_;
    bool hung_ = false;
};

struct NotAFile {
    const char* what;
    std::function<fs::path(const fs::path&)> make;
    const char* reason;
};

const std::vector<NotAFile>& NotFiles() {
    static const std::vector<NotAFile> cases = {
        {"a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0644);
             return d / "fifo";
         },
         "it is a pipe (FIFO), not a regular file"},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "folder");
             return d / "folder";
         },
         "it is a directory"},
        {"an endless device", [](const fs::path&) { return fs::path("/dev/zero"); },
         "it is a device, not a regular file"},
    };
    return cases;
}

// Every file option, before a game starts: a FIFO would block the open forever.
TEST_F(FileOptions, WhatIsNotARegularFileIsRefusedAtOnceByEveryFileOption) {
    struct Flag {
        const char* flag;
        std::vector<std::string> with;
        bool output;
    };
    const std::vector<Flag> flags = {
        {"--input-script", {"--headless"}, false},
        {"--replay", {"--headless"}, false},
        {"--sound-log", {"--headless", "--frames", "5"}, true},
        {"--log-file", {"--headless", "--frames", "5"}, true},
        {"--record", {"--headless", "--frames", "5"}, true},
    };
    for (const Flag& f : flags) {
        for (const NotAFile& n : NotFiles()) {
            // /dev/zero takes writes without end; as an output it is only refused as a device.
            SCOPED_TRACE(std::string(f.flag) + " " + n.what);
            const fs::path target = n.make(dir_);
            std::vector<std::string> args = f.with;
            args.insert(args.end(), {f.flag, target.string(), "--data-dir", data_.string()});
            const ProgramResult r = RunBounded(args);
            ASSERT_FALSE(hung_) << "the start hung";
            EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
            EXPECT_NE((r.out + r.err).find(target.string()), std::string::npos) << r.out << r.err;
            EXPECT_NE((r.out + r.err).find(n.reason), std::string::npos) << r.out << r.err;
            sturdiness::ExpectProgressKept(data_);
        }
    }
}

// Outputs may go to /dev/null (and a terminal): a player silencing one is not refused.
TEST_F(FileOptions, OutputsMayBeDevNull) {
    for (const char* flag : {"--sound-log", "--log-file", "--record"}) {
        SCOPED_TRACE(flag);
        const ProgramResult r = RunBounded({"--headless", "--autoplay", "--levels", "1", flag,
                                            "/dev/null", "--data-dir", data_.string()});
        ASSERT_FALSE(hung_);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(" won game_s="), std::string::npos) << r.out;
    }
}

// Writing there would wipe the player's progress or break the next start: refused before any
// output is opened, whichever way the path leads there.
TEST_F(FileOptions, AnOutputNamingAFileTheGameOwnsIsRefusedAndTheFileKept) {
    fs::create_directories(dir_ / "elsewhere");
    fs::create_symlink(data_ / "prefs.db", dir_ / "elsewhere" / "link-to-store");
    fs::create_hard_link(data_ / "prefs.db", dir_ / "elsewhere" / "hard-link-to-store");
    struct Owned {
        const char* flag;
        fs::path path;
        const char* owned;
    };
    const std::vector<Owned> cases = {
        {"--sound-log", data_ / "prefs.db", "prefs.db"},
        {"--record", data_ / "prefs.db", "prefs.db"},
        {"--log-file", data_ / "analytics.jsonl", "analytics.jsonl"},
        {"--record", data_ / "paintline.lock", "paintline.lock"},
        {"--sound-log", data_ / "prefs.db-journal", "prefs.db-journal"},
        {"--sound-log", dir_ / "elsewhere" / "link-to-store", "prefs.db"},
        {"--record", dir_ / "elsewhere" / ".." / "data" / "prefs.db-wal", "prefs.db-wal"},
        {"--log-file", dir_ / "elsewhere" / "hard-link-to-store", "prefs.db"},
    };
    for (const Owned& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.path.string());
        const ProgramResult r = RunBounded(
            {"--headless", "--frames", "5", c.flag, c.path.string(), "--data-dir", data_.string()});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(std::string(c.flag) + " '" + c.path.string() +
                             "' names the game's own " + c.owned),
                  std::string::npos)
            << r.err;
        sturdiness::ExpectProgressKept(data_);
    }
}

class FullDisk : public FileOptions {
protected:
    void SetUp() override {
        FileOptions::SetUp();
        disk_ = std::make_unique<sturdiness::ScratchMount>(dir_ / "disk", 1u << 20);
        if (!disk_->mounted())
            GTEST_SKIP() << "cannot mount a scratch tmpfs here (" << disk_->why()
                         << "); the full-disk cases need root";
    }
    void TearDown() override {
        disk_.reset();
        FileOptions::TearDown();
    }
    std::unique_ptr<sturdiness::ScratchMount> disk_;
};

// An output whose disk is full during the run: one warning naming the file and the reason, and
// the game plays on.
TEST_F(FullDisk, AnOutputThatFailsMidRunWarnsOnceNamingFileAndReason) {
    struct Output {
        const char* flag;
        const char* label;
        std::uintmax_t room;  // bytes left free: the recording's head is written at start
    };
    const std::vector<Output> outputs = {
        {"--sound-log", "cannot write the sound log", 0},
        {"--log-file", "cannot write the log file", 0},
        {"--record", "cannot write the recording", 16384},
    };
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.flag);
        const fs::path file = disk_->path() / "output";
        WriteFile(file.string(), "");
        const fs::path filler = disk_->path() / "filler";
        ASSERT_GT(disk_->Fill(filler), 0u);
        fs::resize_file(filler, fs::file_size(filler) - o.room);
        const ProgramResult r =
            RunBounded({"--headless", "--autoplay", "--levels", "1", o.flag, file.string(),
                        "--data-dir", data_.string(), "--log-level", "info"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string said = r.out + r.err;
        const std::string warning =
            std::string(o.label) + " '" + file.string() + "': No space left on device";
        EXPECT_EQ(CountOf(said, warning), 1) << said.substr(0, 4000);
        EXPECT_NE(r.out.find(" won game_s="), std::string::npos) << "the game plays on";
        fs::remove(filler);
        fs::remove(file);
    }
}

bool IsWholePng(const std::string& bytes) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    static const std::string end("IEND\xae\x42\x60\x82", 8);
    return bytes.size() > signature.size() + end.size() && bytes.rfind(signature, 0) == 0 &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

// Screenshots on a disk that fills: every PNG left is whole, no temporary file is left, the
// failure is said once, and the run does not claim success.
TEST_F(FullDisk, ScreenshotsAreWrittenWholeOrNotAtAll) {
    const fs::path shots = disk_->path() / "shots";
    fs::create_directories(shots);
    // Room for a few shots, then none.
    ASSERT_GT(disk_->Fill(disk_->path() / "filler"), 0u);
    fs::resize_file(disk_->path() / "filler", fs::file_size(disk_->path() / "filler") - 40000);
    const ProgramResult r = RunBounded({"--headless", "--seconds", "20", "--screenshot",
                                        shots.string(), "--screenshot-every", "0.5", "--width",
                                        "160", "--height", "284", "--data-dir", data_.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(CountOf(r.out + r.err, "cannot write the screenshot"), 1) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("No space left on device"), std::string::npos) << r.err;
    for (const auto& e : fs::directory_iterator(shots)) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("frame_", 0), 0u) << "left over: " << name;
        EXPECT_TRUE(IsWholePng(ReadBytes(e.path()))) << name << " is broken";
    }
    sturdiness::ExpectProgressKept(data_);
}

}  // namespace
