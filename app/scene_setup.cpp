/*
 * Sets up one run of the game, supplies each frame's input and decides when the run ends and with
 * which exit status. CheckRunOptions rejects bad options before a session exists; Start then
 * builds the run in a fixed order: replay, script, limits, folder lock, store, recorder, scene,
 * bot. Each frame passes through BeforeFrame, the engine step and AfterFrame, which share done_
 * and exitCode_ with Finish. A failed Start leaves its reason in exitCode_: 2 for bad input, 1 for
 * a data folder that cannot be had. The destructor takes the scene down while the store is still
 * open.
 */
#include "app/scene_setup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/data_dir_lock.h"
#include "app/outputs.h"
#include "app/replay.h"
#include "app/signals.h"
#include "engine/audio/audio.h"
#include "engine/content/load_error.h"
#include "engine/core/game_object.h"
#include "engine/core/input_script.h"
#include "engine/core/log.h"
#include "engine/core/text_escape.h"
#include "engine/device/analytics_log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/scenes/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "framework/level/instance_datas.h"
#include "framework/utility/scenes/entry_scene_loader.h"
#include "game/storage/stored_ranges.h"

namespace app {

namespace {
constexpr const char* kEntryScene = "scenes/entry.json";
constexpr const char* kGameScene = "scenes/game.json";
constexpr double kDefaultHeadlessSeconds = 10.0;

using Corvane::Framework::Utility::Scenes::EntrySceneLoader;

// Walks the root objects in order and returns the first loader found in a root or its children, or
// null when the scene has none.
EntrySceneLoader* FindLoader(const engine::Engine& eng) {
    for (const auto& root : eng.roots())
        if (auto* loader = root->GetComponentInChildren<EntrySceneLoader>(true))
            return loader;
    return nullptr;
}

}  // namespace

bool ApplyLogOptions(const Options& options) {
    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(options.logLevel, level);
    engine::Log::SetLevel(level);
    std::string why;
    // The log file is the one thing that can fail here; with no file named the function returns
    // true. The message goes straight to stderr, since the log it would otherwise use is what
    // could not be opened.
    if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile, &why)) {
        std::fprintf(stderr, "paintline: cannot write the log file %s: %s\n",
                     engine::Quote(options.logFile).c_str(), why.c_str());
        return false;
    }
    return true;
}

bool CheckRunOptions(const Options& options, int& exitCode) {
    // Set to 2 up front so that every early return below reports bad input; only the last lines
    // turn it into 0.
    exitCode = 2;
    // Before any of them is opened (and truncated).
    const std::string dataDir = ResolveDataDir(options);
    // Holds pointers into options rather than copies, so the table is valid only while options is.
    // A new option that writes a file needs a row here to get the same protection.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--log-file", &options.logFile},
        {"--sound-log", &options.soundLog},
        {"--record", &options.recordFile},
    };
    for (const auto& [flag, path] : outputs) {
        const std::string owned = OwnedFileNamed(*path, dataDir);
        if (!owned.empty()) {
            std::fprintf(stderr,
                         "paintline: %s %s names the game's own %s in the data folder %s; it "
                         "was left as it is\n",
                         flag, engine::Quote(*path).c_str(), owned.c_str(),
                         engine::Quote(dataDir).c_str());
            return false;
        }
    }
    // This opens the log file, so it has to stay below the loop above.
    if (!ApplyLogOptions(options))
        return false;
    if (!options.contentDir.empty()) {
        std::error_code ec;
        // With the error_code overload a missing or unreachable path gives false instead of
        // throwing, so it gets the same message as a path that is a file.
        if (!std::filesystem::is_directory(options.contentDir, ec)) {
            std::fprintf(stderr, "paintline: --content %s is not a folder\n",
                         engine::Quote(options.contentDir).c_str());
            return false;
        }
    }
    if (!options.inputScript.empty()) {
        // Read before any window opens, so a bad script is bad input in every mode.
        engine::InputScript parsed;
        std::string error;
        // The parsed script is thrown away; Start loads the file again and repeats the check,
        // because the file can change in between.
        if (!engine::InputScript::Load(options.inputScript, parsed, error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            return false;
        }
    }
    exitCode = 0;
    return true;
}

struct GameSession::ReplayDir {
    std::string path;
    ~ReplayDir() {
        // Failure comes back in ec and becomes a warning; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (ec)
            engine::Log::Warning("replay: cannot remove its data directory " + engine::Quote(path) +
                                 ": " + ec.message());
        else
            engine::Log::Info("replay: removed its data directory " + engine::Quote(path));
    }
};

// Only a reference to options is kept, so the caller's Options must outlive the session. The data
// folder chosen here is provisional: a replay without --data-dir replaces it in PrepareReplayData.
GameSession::GameSession(engine::Engine& eng, const Options& options, bool windowed)
    : eng_(eng), options_(options), windowed_(windowed), dataDir_(ResolveDataDir(options)) {}

// The order matters: the bot goes while the scene it listens to still exists, and the scene goes
// while PlayerPrefs still points at an open store. prefs_ is null when Start failed before opening
// it.
GameSession::~GameSession() {
    bot_.reset();  // it unsubscribes from the scene's hub
    levels_.reset();
    eng_.ClearScene();  // components may still write progress on their way out
    if (prefs_)
        engine::PlayerPrefs::Release(prefs_.get());
    // The start level is static and would otherwise carry over into a later session in the same
    // process.
    Corvane::Framework::Level::InstanceDatas::SetStartLevel(0);
}

// Only stores the recording; Start turns it into a player, so a call after Start has no effect.
void GameSession::SetReplay(std::unique_ptr<Replay> replay) {
    replayFile_ = std::move(replay);
}

bool GameSession::Start() {
    if (replayFile_) {
        // The player takes over the recording's contents, and the emptied holder is dropped.
        // PrepareReplayData reads the recording through replay_ and may change dataDir_, so both
        // steps come before anything uses the folder.
        replay_ = std::make_unique<ReplayPlayer>(std::move(*replayFile_));
        replayFile_.reset();
        levels_ = std::make_unique<LevelOutcomes>();
        if (!PrepareReplayData())
            return false;
    }
    if (!options_.inputScript.empty()) {
        engine::InputScript parsed;
        std::string error;
        if (!engine::InputScript::Load(options_.inputScript, parsed, error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
        // The player gets two callbacks: one looks up a UI element by name, the other passes the
        // script's pauses to the engine. The second captures this, which is sound because the
        // session owns the player and cannot be copied.
        script_ = std::make_unique<engine::InputScriptPlayer>(
            std::move(parsed),
            [](std::string_view name) { return engine::ui::FindTouchTarget(name); },
            [this](bool paused) { eng_.SetApplicationPaused(paused); });
    }

    // --frames wins over --seconds. Without a window, seconds become frames: at a step of 1/60 s,
    // 0.5 s gives 30.5, cut to 30, while 0.001 s gives 0.56, cut to 0 and raised to 1.
    const double frameTime = eng_.config().fixedFrameTime;
    if (options_.frames) {
        frameLimit_ = *options_.frames;
    } else if (options_.seconds && windowed_) {
        secondsLimit_ = *options_.seconds;
    } else if (options_.seconds) {
        // Rounded to whole frames, but never to none: 0 frames would mean no limit.
        frameLimit_ = std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(*options_.seconds / frameTime + 0.5));
    } else if (!options_.autoplay && !script_ && !windowed_ && !replay_) {
        // Applies only when nothing else would end the run: no bot, script, replay or window. At a
        // step of 1/60 s the 10 s default is 600 frames.
        frameLimit_ = static_cast<std::uint64_t>(kDefaultHeadlessSeconds / frameTime + 0.5);
    }

    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        // Only a warning, because the lock taken next decides whether the run can go on with this
        // folder.
        engine::Log::Warning("cannot create the data directory " + engine::Quote(dataDir_) + ": " +
                             ec.message());
    }
    // Comes before the store is opened, so that a second game is turned away before it reads or
    // writes any progress there.
    if (!LockDataDir())
        return false;
    if (!options_.soundLog.empty()) {
        std::string error;
        if (!engine::audio::Audio::Of(eng_).OpenLog(options_.soundLog, error)) {
            std::fprintf(stderr, "paintline: --sound-log: %s\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
    }
    // Both degrade instead of failing: an unusable store becomes an in-memory one (and says so),
    // an unwritable analytics file costs a warning.
    prefs_ = engine::Prefs::Open(dataDir_);
    // Values that could not be stored do not stop the replay; it goes on from an incomplete store,
    // so play may differ from the recording.
    if (replay_ && !RestorePrefs(replay_->replay(), *prefs_))
        engine::Log::Warning("the replay could not store all of the recorded progress");
    // The one gate for stored values, after every source (the store, a recording's values) has
    // had its say and before the game reads any of them.
    Corvane::Game::Storage::ClampStoredValues(*prefs_);
    // PlayerPrefs gets a plain pointer while prefs_ keeps ownership, which is why the destructor
    // calls Release before the store is destroyed.
    engine::PlayerPrefs::SetStore(prefs_.get());
    if (!options_.recordFile.empty()) {
        // Before the scene: the recording starts from the store as the game first reads it.
        recorder_ = std::make_unique<SessionRecorder>(eng_);
        std::string error;
        // The header takes its preferences from the store after clamping, so the recording holds
        // the values the game really started with.
        if (!recorder_->Open(options_.recordFile, options_.seed, prefs_.get(), error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
    }
    // Without --level this passes 0, the same value the destructor restores. It is set before the
    // scene loads, so components can read it as they start.
    Corvane::Framework::Level::InstanceDatas::SetStartLevel(options_.level.value_or(0));
    eng_.Extension<engine::AnalyticsLog>().Open(
        (std::filesystem::path(dataDir_) / "analytics.jsonl").string());
    if (!LoadScene())
        return false;
    if (options_.autoplay)
        bot_ = std::make_unique<AutoplayBot>(eng_);
    // A frameLimit_ of 0 otherwise means no limit, so an explicit --frames 0 is recognised by the
    // option being present. Without a window, --seconds 0 has already been raised to one frame
    // above, so it too is caught here. The session is then done before its first frame.
    if ((frameLimit_ == 0 && options_.frames) || (options_.seconds && *options_.seconds <= 0.0))
        done_ = true;  // --frames 0, --seconds 0
    if (replay_ && replay_->finished())
        done_ = true;  // a recording cut short before its first frame
    if (recorder_)
        recorder_->AfterStep();
    return true;
}

// Differences in version or content only bring a warning, since the recording can still be played;
// only the data folder can make this fail.
bool GameSession::PrepareReplayData() {
    namespace fs = std::filesystem;
    const Replay& r = replay_->replay();
    const std::string_view version = ProgramVersion();
    // source was already escaped for messages, while the version and the content hash are raw text
    // from the recording and go through Shown.
    if (r.version != version)
        engine::Log::Warning(r.source + ": recorded with paintline " + engine::Shown(r.version) +
                             ", this is " + std::string(version) +
                             "; the replay may take another turn");
    const std::string hash = ContentHash(eng_.contentDir());
    if (r.contentHash != hash)
        engine::Log::Warning(r.source + ": recorded with content " + engine::Shown(r.contentHash) +
                             ", the content folder " + engine::Quote(eng_.contentDir()) +
                             " hashes to " +
                             (hash.empty() ? std::string("nothing (unreadable)") : hash) +
                             "; the replay may take another turn");
    if (r.cutLine)
        engine::Log::Warning(r.source +
                             ": the last line is unfinished (the recording was cut "
                             "short); it is left out");
    std::error_code ec;
    if (options_.dataDir.empty()) {
        // Never the player's own progress: a replay starts from the recorded store.
        std::string dir = (fs::temp_directory_path(ec) / "paintline-replay-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer and the name must end with them. If the temporary folder could not be found, ec
        // is set and mkdtemp is not called, which is why the message picks between ec and errno.
        if (ec || !mkdtemp(dir.data())) {
            std::fprintf(stderr, "paintline: cannot make a data directory for the replay: %s\n",
                         std::strerror(ec ? ec.value() : errno));
            exitCode_ = 1;
            return false;
        }
        // From here on the folder creation, the lock and the store in Start all use this path.
        dataDir_ = dir;
        replayDir_ = std::make_unique<ReplayDir>(ReplayDir{dir});
    } else if (fs::exists(dataDir_, ec) &&
               !(fs::is_directory(dataDir_, ec) && fs::is_empty(dataDir_, ec))) {
        // A path that does not exist yet is accepted and created later by Start. A plain file, a
        // folder with anything in it or one that cannot be listed ends up here, because old values
        // would mix with the recorded ones.
        std::fprintf(stderr,
                     "paintline: --replay starts from the recorded progress and needs an empty "
                     "or new data directory; %s is not (it was left as it is)\n",
                     engine::Quote(dataDir_).c_str());
        exitCode_ = 2;
        return false;
    }
    engine::Log::Info("replay: the data directory is " + engine::Quote(dataDir_) +
                      (replayDir_ ? " (removed at the end)" : ""));
    return true;
}

// Two games on one folder would each overwrite the other's progress with their own.
bool GameSession::LockDataDir() {
    // Kept as a member so that the lock lasts as long as the session, not just this call.
    lock_ = std::make_unique<DataDirLock>();
    std::string holder;
    std::string why;
    switch (lock_->Acquire(dataDir_, holder, why)) {
        case DataDirLock::Result::Locked:
            return true;
        case DataDirLock::Result::InUse:
            // The holder's process number is added only when Acquire reported one. The joined text
            // is a temporary that lives until the whole fprintf call is over, so its c_str() stays
            // valid.
            std::fprintf(stderr,
                         "paintline: the data folder %s is in use by another paintline%s; one "
                         "game per data folder (use --data-dir for another one)\n",
                         engine::Quote(dataDir_).c_str(),
                         holder.empty() ? "" : (" (process " + holder + ")").c_str());
            exitCode_ = 1;
            return false;
        case DataDirLock::Result::Unavailable:
            // Unlocked, a second game could write the same store: no lock, no game.
            std::fprintf(stderr, "paintline: cannot lock the data folder %s: %s\n",
                         engine::Quote(dataDir_).c_str(), engine::Shown(why).c_str());
            exitCode_ = 1;
            return false;
    }
    // Reached only by a result outside the three cases above.
    return true;
}

// Scenes come from content (--content DIR or the built-in folder). A bad file spawns nothing and
// ends the run as bad input.
bool GameSession::LoadScene() {
    std::error_code ec;
    // Any error in looking up the entry scene counts as its absence, so the game scene is loaded
    // directly.
    const bool entry = std::filesystem::is_regular_file(
        std::filesystem::path(eng_.contentDir()) / kEntryScene, ec);
    engine::LoadError error;
    if (!engine::SceneManager::Of(eng_).LoadScene(entry ? kEntryScene : kGameScene, &error)) {
        std::fprintf(stderr, "paintline: %s\n", error.ToString().c_str());
        exitCode_ = 2;
        return false;
    }
    // Only the entry scene loads another one in the background. Without it loader_ stays null and
    // AfterFrame skips its check for a failed load.
    if (entry)
        loader_ = FindLoader(eng_);
    return true;
}

std::optional<engine::Vector2> GameSession::FindTouchTarget(std::string_view name) const {
    return engine::ui::FindTouchTarget(name);
}

// The replay comes first because it replaces the time step. The recorder comes last, so it writes
// down the final step together with all input queued by the sources before it.
double GameSession::BeforeFrame(double seconds) {
    if (replay_)
        seconds = replay_->Feed(eng_);
    if (script_)
        script_->Feed(eng_);
    if (bot_)
        bot_->BeforeFrame();
    if (levels_)
        levels_->BeforeFrame();
    if (recorder_)
        recorder_->Frame(seconds);
    return seconds;
}

const std::vector<LevelOutcome>& GameSession::outcomes() const {
    // Static, so the returned reference stays valid when there is neither a bot nor a replay.
    static const std::vector<LevelOutcome> none;
    return bot_ ? bot_->outcomes() : levels_ ? levels_->outcomes() : none;
}

void GameSession::EndWith(int code) {
    // The first non-zero code wins; a later reason to end cannot hide the one that came first.
    if (exitCode_ == 0)
        exitCode_ = code;
    done_ = true;
}

void GameSession::AfterFrame() {
    ++frames_;
    if (recorder_)
        recorder_->AfterStep();
    if (levels_)
        levels_->AfterFrame();
    // Feed has already moved past the last frame and the engine has now stepped it, so no recorded
    // frame is lost by ending here.
    if (replay_ && replay_->finished())
        done_ = true;
    if (bot_)
        bot_->AfterFrame();
    if (prefs_)
        prefs_->Flush();  // retries writes a full disk refused
    // Checked before the other failures, so a stop signal determines the exit status even if the
    // script timed out in the same frame.
    if (StopSignal() != 0) {
        EndWith(ExitStatusForSignal(StopSignal()));
        return;
    }
    if (const engine::ScriptEvent* ev = script_ ? script_->timedOut() : nullptr) {
        std::fprintf(stderr, "paintline: %s:%d: UI element %s could not be touched within %.0f s\n",
                     engine::Shown(options_.inputScript).c_str(), ev->line,
                     engine::Quote(ev->target).c_str(), engine::InputScriptPlayer::kMaxTargetWait);
        EndWith(2);
        return;
    }

    // The entry scene loads the game scene in the background; a game scene that cannot be built
    // leaves the boot on the entry screen, so the run ends here as bad content.
    if (const EntrySceneLoader* loader = loader_.get()) {
        // A null operation is not a failure, so the boot simply goes on.
        const engine::SceneLoadOperation* op = loader->loadOperation();
        if (op && op->failed()) {
            std::fprintf(stderr, "paintline: %s\n", op->error().ToString().c_str());
            // Forgetting the loader keeps the same failure from being reported again if the caller
            // runs more frames.
            loader_ = nullptr;
            EndWith(2);
            return;
        }
    }

    // With a limit of 600 the run is done after the 600th frame. The game time check below allows
    // 1e-9 s of slack, because summed steps can land just under the limit and would cost an extra
    // frame.
    if (frameLimit_ && frames_ >= frameLimit_)
        done_ = true;
    // A window's frames take real time: --seconds there counts game time, not frames.
    if (secondsLimit_ && eng_.time().time + 1e-9 >= *secondsLimit_)
        done_ = true;
    // Skipped when a frame limit or the bot governs the end. The counter is compared before it
    // grows: at a step of 1/60 s the run ends on the 61st frame that finds the script finished, 60
    // frames after the first.
    if (!frameLimit_ && script_ && script_->finished() && !options_.autoplay) {
        // A script run ends one second after its last event.
        if (framesSinceScriptEnd_++ >=
            static_cast<std::uint64_t>(1.0 / eng_.config().fixedFrameTime))
            done_ = true;
    }
    if (!bot_)
        return;
    // Only wins count towards --levels, so lost attempts lengthen the run.
    if (options_.levels && bot_->wonCount() >= *options_.levels)
        done_ = true;
    // A bot that cannot finish a level ends the run instead of playing forever.
    const std::vector<LevelOutcome>& outcomes = bot_->outcomes();
    // failuresSeen_ holds the length of the whole list, wins included, so the streak is worked out
    // only in a frame where a level has ended.
    if (outcomes.size() > failuresSeen_) {
        failuresSeen_ = outcomes.size();
        int streak = 0;
        // Walks back from the newest outcome to the last win: win, loss, loss gives 2, and a list
        // ending in a win gives 0.
        for (auto it = outcomes.rbegin(); it != outcomes.rend() && !it->won; ++it)
            ++streak;
        if (streak >= kGiveUpFailures) {
            std::fprintf(stderr, "paintline: autoplay: level %d failed %d times in a row\n",
                         outcomes.back().level, streak);
            EndWith(1);
        }
    }
    // A level that never ends adds no outcome, so the streak above cannot catch it; this limit on
    // its play time does.
    if (bot_->levelSeconds() > kGiveUpSeconds) {
        std::fprintf(stderr, "paintline: autoplay: a level was not finished after %.0f s of play\n",
                     kGiveUpSeconds);
        EndWith(1);
    }
}

int GameSession::Finish() {
    if (recorder_)
        recorder_->End();
    if (replay_ && !replay_->replay().complete)
        engine::Log::Warning(replay_->replay().source +
                             ": the recording has no end (the session was "
                             "cut short); replayed its " +
                             std::to_string(replay_->replay().frames.size()) + " frames");
    // Another limit, such as --frames, can end the run while the script is still waiting, before
    // the timeout in AfterFrame is reached.
    if (script_ && script_->blocked()) {
        const engine::ScriptEvent* ev = script_->blocked();
        engine::Log::Warning(engine::Shown(options_.inputScript) + ":" + std::to_string(ev->line) +
                             ": the run ended while waiting for UI element " +
                             engine::Quote(ev->target));
    }
    // One last try whatever the retry time, so the message says what happened.
    if (prefs_ && !prefs_->SaveNow())
        engine::Log::Error("Prefs: the last progress could not be saved before the end");
    // Comes last so that the messages above are written out too. A failed final save is logged but
    // leaves the exit status as it was.
    engine::Log::Flush();
    return exitCode_;
}

void GameSession::FlushRecording() {
    if (recorder_)
        recorder_->Flush();
}

}  // namespace app
