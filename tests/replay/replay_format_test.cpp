// The recording format on its own: what the recorder writes reads back to the same engine input
// bit for bit, and bad files are refused with their line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay.h"
#include "engine/core/engine.h"
#include "engine/core/input_script.h"
#include "engine/prefs/prefs.h"
#include "replay/replay_support.h"
#include "support/engine_fixture.h"
#include "support/run_program.h"

namespace {

using app::Replay;
using engine::RawTouchEvent;
using engine::RawTouchKind;

// A failed read marks the test as failed but does not stop it, because ASSERT macros cannot be
// used in a function that returns a value. The caller then parses whatever text came back.
std::string ReadFile(const std::string& path) {
    std::string text;
    std::string error;
    EXPECT_TRUE(engine::script_text::ReadAll(path, "file", text, error)) << error;
    return text;
}

// Positions are compared by their bytes, since == would take 0.0 and -0.0 for equal. They are
// compared field by field because padding inside the struct may differ between equal events.
bool SameEvent(const RawTouchEvent& a, const RawTouchEvent& b) {
    return a.kind == b.kind && a.fingerId == b.fingerId &&
           std::memcmp(&a.position.x, &b.position.x, sizeof(float)) == 0 &&
           std::memcmp(&a.position.y, &b.position.y, sizeof(float)) == 0;
}

engine::EngineConfig Config(std::uint64_t seed, int width, int height) {
    engine::EngineConfig c;
    c.seed = seed;
    c.screenWidth = width;
    c.screenHeight = height;
    return c;
}

// One step of the scripted session, used twice: to drive the recorded engine, then as the expected
// values during playback.
struct FrameInput {
    double seconds;
    std::vector<RawTouchEvent> touches;
    std::vector<bool> pauses;
    int width = 0;  // 0: unchanged
    int height = 0;
};

// What the engine saw before each frame: pauses raised, the screen size, the touches queued.
struct Seen {
    std::vector<double> seconds;
    std::vector<std::vector<RawTouchEvent>> touches;
    std::vector<std::vector<bool>> pauses;
    std::vector<std::pair<int, int>> screens;
};

// A first engine is driven by the table while the recorder writes the file; a second one is then
// fed from that file alone and compared with the same table, frame by frame.
TEST(ReplayFormat, RecordedInputPlaysBackBitForBit) {
    const replay_test::TempDir temp("paintline-replay-format");
    const std::string& dir = temp.path;
    const std::string file = dir + "/session.replay";
    // Fractional pixels (a scaled window), every kind of touch, a second finger, an up without a
    // position, pauses, a resize, uneven and zero time steps, a frame with nothing in it.
    const std::vector<FrameInput> frames = {
        {0.016666666666666666, {{RawTouchKind::Down, 0, {270.25f, 512.0f}}}, {}, 0, 0},
        {0.0171234,
         {{RawTouchKind::Move, 0, {271.3f, 500.125f}},
          {RawTouchKind::Down, 3, {10.0f, 0.0009765625f}}},
         {true},
         0,
         0},
        {0.0, {}, {false, true, false}, 0, 0},
        {0.25,
         {{RawTouchKind::Up, 0, {0.0f, 0.0f}}, {RawTouchKind::Cancel, 3, {0.0f, 0.0f}}},
         {},
         720,
         1280},
        {1e-7,
         {{RawTouchKind::Down, 0, {-3.5f, 1290.75f}}, {RawTouchKind::Up, 0, {719.9f, 1.1f}}},
         {},
         0,
         0},
        {0.02, {}, {}, 0, 0},
    };
    // The values are chosen to strain the text form: a float that needs many digits, and a key and
    // value with quotes, a hash sign, a tab, a newline, a backslash and a control byte.
    auto store = engine::Prefs::InMemory();
    store->SetInt("CoinsCount", 1234);
    store->SetFloat("Stats_TotalPlayDuration", 26.1495037f);
    store->SetString("Name with \"quotes\" # and\ttabs", "line\nbreak \\ \x01");
    {
        engine::Engine eng(Config(99, 540, 960));
        app::SessionRecorder recorder(eng);
        std::string error;
        ASSERT_TRUE(recorder.Open(file, 99, store.get(), error)) << error;
        // Raised by the game while the scene loads: the replay's scene load raises it again.
        eng.SetApplicationPaused(true);
        // Called once before the first frame so that the pause above counts as already handled. If
        // it leaked into frame 1, the pause check during playback would fail, as that frame
        // expects none.
        recorder.AfterStep();
        for (const FrameInput& f : frames) {
            for (bool p : f.pauses)
                eng.SetApplicationPaused(p);
            if (f.width)
                eng.SetScreenSize(f.width, f.height);
            for (const RawTouchEvent& t : f.touches)
                eng.input().Queue(t);
            // The order matters: the frame's pauses, size and touches are in place before Frame is
            // called, Step then runs with the same time step, and AfterStep closes the frame.
            recorder.Frame(f.seconds);
            eng.Step(f.seconds);
            recorder.AfterStep();
        }
        // Leaving this block destroys the recorder and its engine, so the file is read only after
        // its writer is gone.
        recorder.End();
    }

    Replay replay;
    std::string error;
    ASSERT_TRUE(Replay::Parse(ReadFile(file), file, replay, error)) << error;
    EXPECT_EQ(replay.seed, 99u);
    EXPECT_EQ(replay.version, std::string(app::ProgramVersion()));
    EXPECT_EQ(replay.width, 540);
    EXPECT_EQ(replay.height, 960);
    EXPECT_TRUE(replay.complete);
    EXPECT_FALSE(replay.cutLine);
    // This must stop the test on a mismatch, since the playback loop below runs over the table and
    // asks the player for one frame per row.
    ASSERT_EQ(replay.frames.size(), frames.size());

    // The starting store comes back whole, into a fresh one.
    auto restored = engine::Prefs::InMemory();
    ASSERT_TRUE(app::RestorePrefs(replay, *restored));
    EXPECT_EQ(restored->GetInt("CoinsCount"), 1234);
    // Exact equality is intended: the decimal text has to carry enough digits to give back the
    // very same float.
    EXPECT_EQ(restored->GetFloat("Stats_TotalPlayDuration"), 26.1495037f);
    EXPECT_EQ(restored->GetString("Name with \"quotes\" # and\ttabs"), "line\nbreak \\ \x01");
    // The count shows that nothing besides the three original keys was restored.
    EXPECT_EQ(restored->Keys().size(), 3u);

    // Seed and size come from the recording, so the second engine starts as the first did. They
    // must be read before the replay is moved into the player below.
    engine::Engine eng(Config(replay.seed, replay.width, replay.height));
    std::vector<bool> pauses;
    struct PauseSink {
        std::vector<bool>* out;
        void On(bool p) { out->push_back(p); }
    } sink{&pauses};
    // The event keeps the address of `sink`, so the sink has to stay alive until it is
    // unsubscribed at the end of the test.
    eng.applicationPause.Subscribe(&sink, &PauseSink::On);
    app::ReplayPlayer player(std::move(replay));
    // Number of touches still in the queue after the previous step. New touches are counted and
    // indexed past them: with 1 left over and 2 fed, the queue holds 3 and the new ones are at 1
    // and 2.
    std::size_t carried = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_FALSE(player.finished());
        pauses.clear();
        // Feed raises the frame's pauses, applies its resize, queues its touches and returns its
        // time step, but leaves stepping the engine to the caller.
        const double seconds = player.Feed(eng);
        EXPECT_EQ(seconds, frames[i].seconds) << "frame " << i + 1;
        EXPECT_EQ(pauses, frames[i].pauses) << "frame " << i + 1;
        if (frames[i].width) {
            EXPECT_EQ(eng.screenWidth(), frames[i].width);
            EXPECT_EQ(eng.screenHeight(), frames[i].height);
        }
        const auto& queued = eng.input().queued();
        ASSERT_EQ(queued.size() - carried, frames[i].touches.size()) << "frame " << i + 1;
        for (std::size_t k = 0; k < frames[i].touches.size(); ++k)
            EXPECT_TRUE(SameEvent(queued[carried + k], frames[i].touches[k]))
                << "frame " << i + 1 << " touch " << k << ": " << queued[carried + k].position.x
                << "," << queued[carried + k].position.y;
        // Stepping comes after the checks, which need the fed touches still in the queue.
        eng.Step(seconds);
        carried = eng.input().queued().size();
    }
    EXPECT_TRUE(player.finished());
    eng.applicationPause.Unsubscribe(&sink, &PauseSink::On);
}

TEST(ReplayFormat, AnUnfinishedLastLineIsLeftOutAndTheRestPlays) {
    // The last line would parse as it stands, with 0.0166 as a valid number. Only the absent
    // newline shows that digits may have been lost, so the whole line has to be dropped.
    const std::string head =
        "paintline-replay 1\nversion 0.1.0\nseed 3\ncontent 00\nscreen 100 200\nbegin\n"
        "frame 1 0.016666666666666666\n0 down 50 50\nframe 2 0.0166";
    Replay r;
    std::string error;
    ASSERT_TRUE(Replay::Parse(head, "cut.replay", r, error)) << error;
    EXPECT_TRUE(r.cutLine);
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.frames.size(), 1u);
    // The frame before the cut keeps its touch; only the unfinished line is lost.
    EXPECT_EQ(r.frames[0].eventCount, 1u);
    // "end" without its newline is still the end.
    ASSERT_TRUE(Replay::Parse(head.substr(0, head.rfind("frame 2")) + "end", "x", r, error))
        << error;
    EXPECT_TRUE(r.complete);
    // The same Replay object is parsed into twice, so this also shows that a new parse clears the
    // cutLine flag set by the first.
    EXPECT_FALSE(r.cutLine);
}

// One refused input. The message is only the beginning of the expected text and starts with the
// line number, so the rest of the wording is free to change.
struct BadFile {
    const char* name;
    std::string text;
    std::string message;  // after "bad.replay:"
};

TEST(ReplayFormat, BadFilesAreRefusedWithTheirLine) {
    const std::string head =
        "paintline-replay 1\nversion 0.1.0\nseed 3\ncontent 00\nscreen 100 200\n";
    const std::string body = head + "begin\nframe 1 0.02\n";
    const std::vector<BadFile> cases = {
        {"empty", "", "1: not a session recording: it is empty"},
        {"an input script", "1.0 down 5 5\n", "1: not a session recording"},
        {"newer format", "paintline-replay 2\n", "1: recording format 2 is not known here"},
        {"no begin", head, "5: the header has no 'begin' line"},
        {"missing seed", "paintline-replay 1\nversion 1\ncontent 0\nscreen 1 1\nbegin\n",
         "5: the header has no 'seed' line"},
        {"bad seed", "paintline-replay 1\nseed -4\n", "2: expected a non-negative whole number"},
        {"bad screen", "paintline-replay 1\nscreen 0 10\n", "2: expected a screen size"},
        {"unknown header", "paintline-replay 1\nspeed 3\n", "2: unknown header line 'speed'"},
        {"bad pref kind", "paintline-replay 1\npref bool \"k\" 1\n", "2: unknown preference kind"},
        {"unquoted pref", "paintline-replay 1\npref int k 1\n", "2: expected 'pref <int|float"},
        {"pref value", "paintline-replay 1\npref int \"k\" 1.5\n", "2: expected a whole number"},
        {"event before frame", head + "begin\n0 down 1 1\n", "7: expected 'frame 1 <seconds>'"},
        {"skipped frame", body + "frame 3 0.02\n", "8: expected frame 2, got frame 3"},
        {"negative step", head + "begin\nframe 1 -0.5\n", "7: a frame's time step must not be"},
        {"bad step", head + "begin\nframe 1 soon\n", "7: expected 'frame <number> <seconds>'"},
        {"unknown event", body + "0 jump\n", "8: unknown event 'jump'"},
        {"down without y", body + "0 down 5\n", "8: expected '<seconds> down <x> <y>"},
        {"bad finger", body + "0 down 5 5 finger 99\n", "8: expected a finger number"},
        {"time backwards", body + "1 down 5 5\nframe 2 0.02\n0.5 up\n", "10: time goes backwards"},
        {"bad screen event", body + "0 screen 5\n", "8: expected '<seconds> screen"},
        {"after end", body + "end\nframe 2 0.02\n", "9: nothing may follow the 'end' line"},
        {"binary", body + std::string("\x01\x02 down\n", 8),
         "8: expected a time in seconds, "
         "'frame' or 'end', got '\\x01\\x02'"},
    };
    for (const BadFile& c : cases) {
        // A fresh Replay for each case keeps what an earlier failed parse left behind out of the
        // next one.
        Replay r;
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.text, "bad.replay", r, error)) << c.name;
        EXPECT_NE(error.find("bad.replay:" + c.message), std::string::npos)
            << c.name << ": " << error;
    }
}

TEST(ReplayFormat, ContentHashFollowsNamesAndBytes) {
    const replay_test::TempDir temp("paintline-replay-hash");
    const std::string& dir = temp.path;
    std::filesystem::create_directories(dir + "/a/levels");
    testing_support::WriteFile(dir + "/a/levels/1.json", "{}");
    testing_support::WriteFile(dir + "/a/b.json", "[1]");
    const std::string first = app::ContentHash(dir + "/a");
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(app::ContentHash(dir + "/a"), first);
    // The new content has the same length as the old, so a hash built from names and sizes alone
    // would not notice it.
    testing_support::WriteFile(dir + "/a/b.json", "[2]");
    const std::string changed = app::ContentHash(dir + "/a");
    EXPECT_NE(changed, first);
    std::filesystem::rename(dir + "/a/b.json", dir + "/a/c.json");
    // The rename leaves the bytes as they were, so only the file's name can account for the
    // difference. The comparison is with `changed`, the hash taken just before the rename.
    EXPECT_NE(app::ContentHash(dir + "/a"), changed);
    EXPECT_EQ(app::ContentHash(dir + "/missing"), "");
}

}  // namespace

namespace {

// A recording cut at any byte, or with any byte replaced, either reads (a cut between whole
// lines, or text that still means something) or is refused with its line; it never crashes.
TEST(ReplayFormat, EveryCutAndDamagedByteIsReadOrRefusedWithALine) {
    // The sample has a comment, the header lines, all three preference kinds, each kind of event
    // and the end line, so the damage below reaches the parsing of each.
    const std::string text =
        "# a session\npaintline-replay 1\nversion 0.1.0\nseed 3\ncontent 1016faec29ce8a95\n"
        "screen 540 960\npref int \"CoinsCount\" 10690\npref float \"T\" 26.149504\n"
        "pref string \"N\" \"a \\\"q\\\" \\\\ \\x0a\"\nbegin\nframe 1 0.016666666666666666\n"
        "0 resume\nframe 2 0.011250649\n0.016 down 270 720\n0.016 move 271.5 700 finger 2\n"
        "frame 3 0.02\n0.03 up 270 720\n0.03 cancel finger 2\n0.03 screen 720 1280\n"
        "0.03 pause\nend\n";
    Replay r;
    std::string error;
    // The undamaged text must parse first; otherwise the loops below could pass merely because the
    // parser refuses everything.
    ASSERT_TRUE(Replay::Parse(text, "t.replay", r, error)) << error;
    ASSERT_EQ(r.frames.size(), 3u);
    ASSERT_EQ(r.prefs.size(), 3u);
    // The stored string uses three escapes: a quote, a backslash and \x0a, which comes back as a
    // newline.
    EXPECT_EQ(r.prefs[2].stringValue, "a \"q\" \\ \n");
    // Either outcome is accepted. A refusal must begin with the file name and a colon, which is
    // what rfind at position 0 returning 0 means; a successful read may lose frames but not gain
    // any beyond the original three.
    const auto check = [&](const std::string& damaged, const std::string& what) {
        Replay out;
        std::string why;
        if (!Replay::Parse(damaged, "t.replay", out, why))
            EXPECT_EQ(why.rfind("t.replay:", 0), 0u) << what << ": " << why;
        else
            EXPECT_LE(out.frames.size(), 3u) << what;
    };
    // The cuts run from the empty text up to one byte short of the whole, so the last one removes
    // only the newline after 'end'.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        check(text.substr(0, cut), "cut at " + std::to_string(cut));
    // Bytes with a role in the format, such as line end, quote, escape, comment sign, separator,
    // digit and minus, plus a zero byte, a letter and a byte outside ASCII.
    const char replacements[] = {'\0', '\n', '"', '\\', '#', ' ', '9', '-', 'x', '\xff'};
    for (std::size_t at = 0; at < text.size(); ++at)
        for (char c : replacements) {
            // Each round starts from the intact text, so exactly one position is touched. Where
            // the replacement equals the original byte the text is unchanged and simply reads.
            std::string damaged = text;
            damaged[at] = c;
            check(damaged, "byte " + std::to_string(at) + " replaced");
        }
}

}  // namespace
