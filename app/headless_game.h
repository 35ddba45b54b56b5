#pragma once
// One in-process run of the game without a window: the session (data dir, prefs, analytics,
// content), the engine and, when options.autoplay, the bot. Tests and benchmarks drive it frame by
// frame; the program runs it to the end with Run().
//
//   app::Options o;
//   o.autoplay = true;
//   o.levels = 3;
//   o.dataDir = dir;
//   app::HeadlessGame game(o);
//   if (!game.Start()) return game.exitCode();
//   while (!game.done()) game.StepFrame();
//   int code = game.Finish();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "engine/core/engine.h"

namespace app {

class GameSession;
class OffscreenShots;
struct Replay;

class HeadlessGame {
public:
    explicit HeadlessGame(Options options);  // headless forced on
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Log settings, input script, content folder, screenshots, then the session; false when the
    // run cannot go on: exitCode() says how it ends (2 bad content or input, 1 anything else).
    bool Start();
    int exitCode() const;
    // The bot's touches (if any) and the script's, then one engine step of 1/60 s.
    void StepFrame();
    engine::Engine& engine();
    // Finished levels so far (bot runs and replays), in order.
    const std::vector<LevelOutcome>& outcomes() const;
    // The run has reached its end: frame or time limit, the script's end, the bot's level count,
    // a failed boot.
    bool done() const;
    // Steps until done(), then Finish().
    int Run();
    // What the process would exit with; ends the run (warnings about an unfinished script).
    int Finish();

    // The session, once started.
    const GameSession* session() const { return session_.get(); }

private:
    Options options_;
    std::string replayError_;
    std::unique_ptr<Replay> replay_;         // read first: it sets the engine's seed and screen
    std::unique_ptr<OffscreenShots> shots_;  // before the engine: its renderer goes last
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<GameSession> session_;
    int exitCode_ = 0;
    bool started_ = false;
};

// The lines the program prints for the bot, exactly as scripts read them.
// "level 3 won game_s=182.4 coins=23410"
std::string FormatLevelLine(const LevelOutcome& outcome);
struct RunSummary {
    int levels = 0;  // finished levels, won or failed
    int won = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    double peakRssMib = 0.0;
};
// "autoplay levels=3 won=3 game_s=512.9 wall_s=1.82 ratio=281.8 frames=30774 peak_rss_mib=41.2"
std::string FormatSummaryLine(const RunSummary& summary);
// "replay levels=1 won=1 game_s=41.3 wall_s=0.52 frames=2480"
std::string FormatReplayLine(const RunSummary& summary);
// Peak resident set size of this process so far, in MiB.
double PeakRssMib();

}  // namespace app
