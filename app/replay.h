#pragma once
// Session recordings (--record FILE) and their playback (--headless --replay FILE). A recording is
// an input script with a header and timing: the header names what the session started from (seed,
// program version, content hash, screen size, the whole preference store), then one "frame" line
// per frame with its real time step, each followed by what was fed to the engine before that
// frame: touches as the window or a script queued them (window pixels, origin top-left), focus
// pauses and resumes, and screen size changes. Every frame's lines are flushed before the frame is
// stepped, so a crash or a kill leaves the session up to its last frame. README shows the format.
//
//   paintline-replay 1
//   version 0.1.0
//   seed 7
//   content 3f2a9c0e5b1d7a44
//   screen 540 960
//   pref int "PlayerCoinsCount" 1200
//   begin
//   frame 1 0.016666666666666666
//   frame 2 0.0171
//   0.016666666666666666 down 270 480
//   ...
//   end
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/connection.h"
#include "engine/core/input.h"
#include "engine/prefs/prefs.h"

namespace engine {
class Engine;
}

namespace app {

struct ReplayPref {
    std::string key;
    engine::PrefKind kind = engine::PrefKind::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

enum class ReplayEventKind : std::uint8_t { Touch, Pause, Resume, Screen };

struct ReplayEvent {
    ReplayEventKind kind = ReplayEventKind::Touch;
    engine::RawTouchKind touch = engine::RawTouchKind::Down;
    int finger = 0;
    double x = 0.0;  // touches: window pixels, origin top-left; screen: the size
    double y = 0.0;
    bool hasPosition = false;  // an "up" or "cancel" without coordinates
    double time = 0.0;         // game time at the start of the frame it was fed to
    int line = 0;
};

struct ReplayFrame {
    double seconds = 0.0;  // the real time step the frame was stepped with
    std::size_t firstEvent = 0;
    std::size_t eventCount = 0;
    int line = 0;
};

struct Replay {
    static constexpr int kFormat = 1;

    std::string source;  // the file, as shown in messages (control bytes escaped)
    std::string version;
    std::uint64_t seed = 1;
    std::string contentHash;
    int width = 0;
    int height = 0;
    std::vector<ReplayPref> prefs;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;
    // The recording has its "end" line: the session ended cleanly rather than being cut short.
    bool complete = false;
    // An unfinished last line (a write cut short) was left out.
    bool cutLine = false;

    // On a bad line returns false with "source:line: what" in `error`.
    static bool Parse(std::string_view text, std::string_view source, Replay& out,
                      std::string& error);
    static bool Load(const std::string& path, Replay& out, std::string& error);
};

// The program version a recording names.
std::string_view ProgramVersion();
// A 64-bit FNV-1a hash (16 hex digits) of every regular file under `dir`: relative names and
// bytes, in name order. Empty when the folder cannot be read.
std::string ContentHash(const std::string& dir);

// Writes a session as it is played. Call Frame() after the frame's input is queued and right
// before Engine::Step, and AfterStep() right after it; once also after the scene has loaded.
class SessionRecorder {
public:
    explicit SessionRecorder(engine::Engine& eng);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates (or empties) `path` and writes the header; false with the reason in `error`.
    bool Open(const std::string& path, std::uint64_t seed, const engine::Prefs* prefs,
              std::string& error);
    void Frame(double seconds);
    void AfterStep();
    // The session ended by itself (not cut short).
    void End();
    // Writes what is buffered, so the file so far is a recording that replays (a page offering
    // the session for download while it goes on).
    void Flush();

private:
    void OnPause(bool paused);
    void Append(std::string_view s);
    void AppendNumber(double v);
    void AppendInt(long long v);

    engine::Engine& eng_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string buffer_;
    // Pauses raised since the last frame, in order (true = pause).
    std::vector<bool> pauses_;
    std::size_t carried_ = 0;  // touches the input keeps queued from the previous frame
    std::uint64_t frames_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool stepping_ = false;
    bool failed_ = false;
    engine::Connections connections_;  // ended with the recorder
};

// Plays a recording back into a headless engine, frame by frame.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay);
    // Queues the coming frame's screen size, pauses and touches; returns its time step. Call
    // right before Engine::Step.
    double Feed(engine::Engine& eng);
    bool finished() const { return next_ >= replay_.frames.size(); }
    std::size_t framesPlayed() const { return next_; }
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    std::size_t next_ = 0;
    bool warnedTime_ = false;
};

// Fills a fresh store with a recording's starting preferences; false when a write failed.
bool RestorePrefs(const Replay& replay, engine::Prefs& prefs);

}  // namespace app
