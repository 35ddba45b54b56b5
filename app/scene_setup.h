#pragma once
// One run of the game: data directory, services, the boot scene, the input script, the autoplay
// bot, and what ends the run. Windowed and headless loops drive it the same way:
//
//   engine.Step(session.BeforeFrame(seconds));  session.AfterFrame();  until session.done()
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"
#include "app/level_outcomes.h"
#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {
class Prefs;
class InputScriptPlayer;
}  // namespace engine
namespace Corvane::Framework::Utility::Scenes {
class EntrySceneLoader;
}

namespace app {

struct Replay;
class ReplayPlayer;
class SessionRecorder;
class DataDirLock;

// Log level and file of the options; false (message on stderr) when the log file cannot be
// written.
bool ApplyLogOptions(const Options& options);
// The checks that need no engine: log settings and the content folder. False with the exit code
// (2) and the message on stderr.
bool CheckRunOptions(const Options& options, int& exitCode);

class GameSession {
public:
    // `windowed`: a window drives the frames (no default frame limit).
    GameSession(engine::Engine& eng, const Options& options, bool windowed = false);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Reads the input script, opens the data directory and the stores and loads the boot scene;
    // false when the run cannot go on (exitCode() says how it ends).
    bool Start();
    int exitCode() const { return exitCode_; }

    // Screen position of a named UI element that can be touched now.
    std::optional<engine::Vector2> FindTouchTarget(std::string_view name) const;

    // Plays `replay` back (headless) instead of taking a script or the bot; call before Start.
    void SetReplay(std::unique_ptr<Replay> replay);

    // The script's, the bot's or the replay's touches for the coming frame, recorded with
    // --record; the time step to take: `seconds`, or the recorded one when replaying.
    double BeforeFrame(double seconds);
    // Notes the frame: the boot's progress, the bot's finished levels, the limits. With --levels N
    // the run is done once the bot has won N levels; a failed level is retried (and reported as
    // failed), and kGiveUpFailures failures in a row or a level longer than kGiveUpSeconds end
    // the run with status 1.
    void AfterFrame();
    bool done() const { return done_; }
    // Ends the run; the exit status.
    int Finish();

    // The bot, or null without --autoplay.
    const AutoplayBot* bot() const { return bot_.get(); }
    // Writes the buffered part of the --record file (nothing without one).
    void FlushRecording();
    // Finished levels so far, in order, when the bot plays, a session is recorded or replayed.
    const std::vector<LevelOutcome>& outcomes() const;
    // The replay being played, or null.
    const ReplayPlayer* replay() const { return replay_.get(); }
    std::uint64_t framesRun() const { return frames_; }

    // Game time one level may take before the bot gives up on the run.
    static constexpr double kGiveUpSeconds = 900.0;
    // Failed attempts in a row at one level before the bot gives up.
    static constexpr int kGiveUpFailures = 12;

private:
    // The boot: the entry scene, which loads the game scene; a content folder without one loads
    // the game scene at once. False (exit code 2, the error on stderr) when the file is bad.
    bool LoadScene();
    // The replay's data directory (fresh, or the empty --data-dir) and its starting store; false
    // (exit code 2, the reason on stderr) when it cannot be had.
    bool PrepareReplayData();
    // False (exit code 1, the message on stderr) when another game holds the data folder.
    bool LockDataDir();
    void EndWith(int code);

    engine::Engine& eng_;
    const Options& options_;
    const bool windowed_;
    std::string dataDir_;
    // A default replay's own data folder, removed when the run is over: declared first, so it
    // goes after the lock and the store are closed.
    struct ReplayDir;
    std::unique_ptr<ReplayDir> replayDir_;
    std::unique_ptr<DataDirLock> lock_;  // before the store: released after it is closed
    std::unique_ptr<engine::Prefs> prefs_;
    std::unique_ptr<engine::InputScriptPlayer> script_;
    std::unique_ptr<AutoplayBot> bot_;
    std::unique_ptr<Replay> replayFile_;
    std::unique_ptr<ReplayPlayer> replay_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<LevelOutcomes> levels_;  // without the bot, which keeps its own
    engine::Ref<Corvane::Framework::Utility::Scenes::EntrySceneLoader> loader_;
    std::uint64_t frameLimit_ = 0;
    std::optional<double> secondsLimit_;  // windowed --seconds: game time
    std::uint64_t frames_ = 0;
    std::uint64_t framesSinceScriptEnd_ = 0;
    std::size_t failuresSeen_ = 0;
    int exitCode_ = 0;
    bool done_ = false;
};

}  // namespace app
