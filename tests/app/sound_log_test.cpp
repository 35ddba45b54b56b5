// Sound checked without speakers: --sound-log writes one line per sound started, at the game
// time it started; sound off (the stored setting) starts none; a window with SDL's disk audio
// driver writes audible samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "framework/level/events_manager.h"
#include "game/events/events_manager.h"
#include "support/run_program.h"

namespace {

using testing_support::MakeTempDir;
using testing_support::RunProgram;
using testing_support::ScopedEnv;
using testing_support::WriteFile;

struct LogLine {
    // Kept as the text read from the log, so that a test can compare it digit for digit and
    // convert it only where it needs a number.
    std::string time;
    std::string name;
};

// Splits each line at white space into time and name. A file that cannot be opened gives an empty
// list, so callers check for that themselves.
std::vector<LogLine> ReadSoundLog(const std::string& path) {
    std::vector<LogLine> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        LogLine l;
        ss >> l.time >> l.name;
        out.push_back(l);
    }
    return out;
}

// The event handler is a plain function with no object to write to, so the time is kept here,
// shared by NoteShot and PlayLevelOne.
std::optional<double>& FirstShot() {
    static std::optional<double> t;
    return t;
}
void NoteShot(Corvane::Game::LevelMechanics::Character::PlayerCharacterController*) {
    // Later shots leave the value alone, so it stays at the first one.
    if (!FirstShot())
        FirstShot() = engine::Time::timeAsDouble();
}

// An autoplay of level 1 with the sound log; the game time of the first shot fired, if any.
std::optional<double> PlayLevelOne(const std::string& dir, const std::string& log) {
    app::Options o;
    o.dataDir = dir + "/data";
    o.logLevel = "off";
    o.autoplay = true;
    o.levels = 1;
    o.soundLog = log;
    app::HeadlessGame game(o);
    EXPECT_TRUE(game.Start()) << game.exitCode();
    // The value outlives a call, so a shot from an earlier playthrough in the same process must be
    // cleared before any frame is stepped.
    FirstShot().reset();
    engine::Ref<Corvane::Game::LevelManagement::EventsManager> hub;
    while (!game.done()) {
        game.StepFrame();
        // The hub is looked for after each frame until one of the game's own type turns up.
        // Storing it in the Ref then keeps the handler from being subscribed again on every
        // following frame.
        if (!hub)
            if (auto* h = dynamic_cast<Corvane::Game::LevelManagement::EventsManager*>(
                    Corvane::Framework::Level::EventsManager::Hub())) {
                h->OnPlayerFiredShot.Subscribe(&NoteShot);
                hub = h;
            }
    }
    // The hub may have gone by the time the run is done, so it is asked for through the Ref before
    // unsubscribing.
    if (auto* h = hub.get())
        h->OnPlayerFiredShot.Unsubscribe(&NoteShot);
    EXPECT_EQ(game.Finish(), 0);
    return FirstShot();
}

TEST(SoundLog, TheFirstShotOfLevelOneIsLoggedAtTheShotsTime) {
    const std::string dir = MakeTempDir("paintline-sound");
    const std::string log = dir + "/sounds.txt";
    const std::optional<double> shot = PlayLevelOne(dir, log);
    ASSERT_TRUE(shot) << "the bot fired no shot in level 1";
    const std::vector<LogLine> lines = ReadSoundLog(log);
    ASSERT_FALSE(lines.empty());

    char expected[32];
    // Formatted to three decimals like the log, so a shot at 12.3456 is expected as "12.346" and
    // the texts can be compared exactly.
    std::snprintf(expected, sizeof expected, "%.3f", *shot);
    const LogLine* firstShot = nullptr;
    for (const LogLine& l : lines)
        if (l.name == "shot") {
            firstShot = &l;
            break;
        }
    // Stops the test here if no shot was logged, since the next line dereferences the pointer.
    ASSERT_NE(firstShot, nullptr);
    EXPECT_EQ(firstShot->time, expected);

    // Known names only, in time order; a won level has its tap, its loop, its pickups, its hits
    // and its win.
    const std::set<std::string> known = {"pickup", "shot",    "hit",    "tower",   "coins",
                                         "minion", "explode", "damage", "upgrade", "win",
                                         "fail",   "tap",     "ambient"};
    std::set<std::string> seen;
    double last = 0.0;
    for (const LogLine& l : lines) {
        EXPECT_TRUE(known.count(l.name)) << l.name;
        const double t = std::stod(l.time);
        // Equal times are allowed, as several sounds may start in the same frame.
        EXPECT_GE(t, last) << l.name << " at " << l.time;
        last = t;
        seen.insert(l.name);
    }
    // Damage, upgrade and fail are known names but not required, because a won level can go by
    // without them.
    for (const char* name :
         {"tap", "ambient", "pickup", "shot", "hit", "tower", "coins", "minion", "explode", "win"})
        EXPECT_TRUE(seen.count(name)) << "no " << name << " in level 1";

    // The win owns the moment: nothing of play sounds after it (the coins of the last tower,
    // shots and hits still in flight).
    bool bWon = false;
    // Once set, the flag stays set to the end of the log. Only the six names listed below are
    // barred after the win; others, such as a tap, may still follow.
    for (const LogLine& l : lines) {
        if (l.name == "win") {
            bWon = true;
        } else if (bWon) {
            for (const char* quiet : {"hit", "coins", "shot", "explode", "pickup", "damage"})
                EXPECT_NE(l.name, quiet) << "after the win, at " << l.time;
        }
    }
}

TEST(SoundLog, SoundOffInTheStoreLogsNothing) {
    const std::string dir = MakeTempDir("paintline-sound-off");
    std::filesystem::create_directories(dir + "/data");
    {
        // The inner scope lets go of the store before the game runs on the same data folder.
        auto prefs = engine::Prefs::OpenFile(dir + "/data/prefs.db");
        ASSERT_TRUE(prefs->IsPersistent());
        prefs->SetInt("Settings_Sound", 0);
    }
    const std::string log = dir + "/sounds.txt";
    // A shot must have been fired, otherwise an empty log would prove only that nothing happened.
    ASSERT_TRUE(PlayLevelOne(dir, log)) << "the level was played";
    ASSERT_TRUE(std::filesystem::exists(log));
    // The log is still created when sound is off, but it holds no bytes.
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    auto prefs = engine::Prefs::OpenFile(dir + "/data/prefs.db");
    // The default of -1 tells a setting that was lost from one that is still stored as 0.
    EXPECT_EQ(prefs->GetInt("Settings_Sound", -1), 0);
}

TEST(SoundLog, AnUnwritableLogEndsTheRunAsBadInput) {
    const std::string dir = MakeTempDir("paintline-sound-bad");
    // Two paths that cannot be opened for writing: a folder itself, and a file in a folder that
    // does not exist.
    for (const std::string& where : {dir, dir + "/missing/sounds.txt"}) {
        SCOPED_TRACE(where);
        const auto r = RunProgram(
            {"--headless", "--frames", "5", "--data-dir", dir + "/data", "--sound-log", where});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("--sound-log"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(where), std::string::npos) << r.err;
    }
    const auto missing = RunProgram({"--headless", "--sound-log"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("--sound-log needs a value"), std::string::npos) << missing.err;
}

TEST(WindowSound, TheDiskDriverReceivesAudibleSamples) {
    const std::string dir = MakeTempDir("paintline-disk-audio");
    const std::string raw = dir + "/audio.raw";
    // The three variables have to be in place before the program starts, as SDL reads them when it
    // sets up video and audio.
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv audio("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    WriteFile(dir + "/play.txt",
              "3.5 tap @ButtonPlay\n"
              "4.0 down 270 700\n"
              "5.5 up\n");
    const auto r = RunProgram({"--data-dir", dir + "/data", "--input-script", dir + "/play.txt",
                               "--sound-log", dir + "/sounds.txt", "--log-level", "warning"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("without sound"), std::string::npos) << r.err;
    const std::vector<LogLine> lines = ReadSoundLog(dir + "/sounds.txt");
    ASSERT_FALSE(lines.empty()) << "no sound was started";

    // 32-bit float stereo frames, as the mixer asks the device for.
    std::ifstream in(raw, std::ios::binary);
    ASSERT_TRUE(in) << "the disk driver wrote no " << raw;
    std::vector<float> samples;
    float s = 0.0f;
    // Reads one float at a time; an incomplete one at the end of the file fails the read and is
    // left out.
    while (in.read(reinterpret_cast<char*>(&s), sizeof s))
        samples.push_back(s);
    // Counts single floats, not stereo pairs: 48000 of them are 24000 frames, half a second at 48
    // kHz.
    ASSERT_GT(samples.size(), 48000u) << "less than half a second of audio";
    std::size_t audible = 0;
    for (float v : samples) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LE(std::fabs(v), 1.0f);
        // Anything at or below 0.01 of full scale counts as silence. The check below wants more
        // than 4800 samples above it, a tenth of the shortest recording accepted.
        audible += std::fabs(v) > 0.01f ? 1 : 0;
    }
    EXPECT_GT(audible, 4800u) << "the device got (almost) silence; " << samples.size()
                              << " samples, stderr:\n"
                              << r.err << "\nsounds started: " << lines.size();
}

}  // namespace
