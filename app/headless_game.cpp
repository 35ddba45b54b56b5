#include "app/headless_game.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/replay.h"
#include "app/scene_setup.h"
#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/screenshot_recorder.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/render/render_world.h"

namespace app {

// Headless screenshots draw through a hidden GL context on SDL's offscreen video driver (Mesa's
// software renderer, no display or X server). Frames go to a framebuffer of the headless screen
// size, not to the window's surface.
class OffscreenShots {
public:
    // Opens the hidden context; false with the exit code (1 no GL, 2 bad folder) after saying why.
    bool Open(engine::Engine& eng, const Options& options, int& exitCode) {
        exitCode = 1;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a driver named in the environment wins
        engine::WindowConfig wc;
        wc.title = "Paintline (offscreen)";
        wc.width = 64;
        wc.height = 64;
        wc.resizable = false;
        wc.vsync = false;
        std::string error;
        window_ = engine::Window::Open(wc, error);
        if (!window_) {
            std::fprintf(stderr, "paintline: headless screenshots need an OpenGL context: %s\n",
                         error.c_str());
            return false;
        }
        engine::GlBackendConfig gc;
        gc.emptyColor = engine::Color(0.55f, 0.75f, 0.95f, 1.0f);  // until the scene has a camera
        auto backend = engine::GlBackend::Create(gc, error);
        if (!backend) {
            std::fprintf(stderr, "paintline: cannot start the renderer: %s\n", error.c_str());
            return false;
        }
        engine::Log::Info("OpenGL: " + backend->DriverInfo());
        if (!backend->RenderOffscreen(eng.screenWidth(), eng.screenHeight()))
            return false;
        overlay_ = std::make_unique<engine::UiOverlay>(eng);
        backend->SetOverlay(overlay_.get());
        gl_ = backend.get();
        engine::RenderWorld::Of(eng).SetBackend(std::move(backend));
        recorder_ = std::make_unique<engine::ScreenshotRecorder>(
            options.screenshotDir, options.screenshotEvery.value_or(1.0));
        if (!recorder_->Open(error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            exitCode = 2;
            return false;
        }
        // A bot run with shots is slow (software rendering): it says how far it is.
        progress_ = options.autoplay;
        lastProgress_ = std::chrono::steady_clock::now() - std::chrono::seconds(5);
        exitCode = 0;
        return true;
    }

    // Software rendering is slow: only the frames that are captured are drawn.
    void BeforeStep(engine::Engine& eng, double seconds) {
        const engine::TimeState& t = eng.time();
        // The engine's own arithmetic, so the prediction matches the frame's game time.
        const float dt =
            static_cast<float>(std::min(seconds, static_cast<double>(t.maximumDeltaTime)));
        // Shots follow the session clock, so a paused game is still pictured.
        const float scale = t.effectiveScale();
        const double nextTime = t.time + static_cast<double>(dt * scale);
        const double nextPaused = t.pausedTime + (scale == 0.0f ? static_cast<double>(dt) : 0.0);
        const double next = nextTime + nextPaused;
        gl_->SetDrawing(recorder_->Due(next));
    }
    void AfterStep(engine::Engine& eng) {
        if (!recorder_->AfterFrame(*gl_, eng.frameCount(), eng.time().sessionTime()) || !progress_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress_ < std::chrono::seconds(5))
            return;
        lastProgress_ = now;
        std::fprintf(stderr, "paintline: %d screenshots written, %.0f s of game time\n",
                     recorder_->written(), eng.time().sessionTime());
    }
    bool failed() const { return recorder_->failed(); }

private:
    std::unique_ptr<engine::Window> window_;  // the context outlives the renderer
    std::unique_ptr<engine::UiOverlay> overlay_;
    std::unique_ptr<engine::ScreenshotRecorder> recorder_;
    engine::GlBackend* gl_ = nullptr;
    bool progress_ = false;
    std::chrono::steady_clock::time_point lastProgress_;
};

namespace {

std::unique_ptr<Replay> LoadReplay(const Options& options, std::string& error) {
    if (options.replayFile.empty())
        return nullptr;
    auto replay = std::make_unique<Replay>();
    if (!Replay::Load(options.replayFile, *replay, error))
        return nullptr;
    return replay;
}

engine::EngineConfig ConfigFor(const Options& options, const Replay* replay) {
    engine::EngineConfig config;
    config.seed = options.seed;
    config.contentDir = options.contentDir;
    if (replay) {
        // The recorded session's seed and screen (a window's size), which its touches refer to.
        config.seed = replay->seed;
        config.screenWidth = replay->width;
        config.screenHeight = replay->height;
        return config;
    }
    // Headless screenshots come at the size asked for; otherwise the reference 1080x1920, which
    // input scripts' pixels refer to.
    if (options.sizeGiven && !options.screenshotDir.empty()) {
        config.screenWidth = options.width;
        config.screenHeight = options.height;
    }
    return config;
}

Options Headless(Options options) {
    options.headless = true;
    return options;
}

const std::vector<LevelOutcome>& NoOutcomes() {
    static const std::vector<LevelOutcome> none;
    return none;
}

}  // namespace

HeadlessGame::HeadlessGame(Options options)
    : options_(Headless(std::move(options))),
      replay_(LoadReplay(options_, replayError_)),
      engine_(std::make_unique<engine::Engine>(ConfigFor(options_, replay_.get()))) {}

HeadlessGame::~HeadlessGame() {
    session_.reset();
    engine_.reset();
    shots_.reset();
}

bool HeadlessGame::Start() {
    if (started_)
        return exitCode_ == 0;
    started_ = true;
    if (!CheckRunOptions(options_, exitCode_))
        return false;
    if (!replayError_.empty()) {
        std::fprintf(stderr, "paintline: %s\n", replayError_.c_str());
        exitCode_ = 2;
        return false;
    }
    if (!options_.screenshotDir.empty()) {
        shots_ = std::make_unique<OffscreenShots>();
        if (!shots_->Open(*engine_, options_, exitCode_))
            return false;
    }
    session_ = std::make_unique<GameSession>(*engine_, options_);
    if (replay_)
        session_->SetReplay(std::move(replay_));
    if (!session_->Start()) {
        exitCode_ = session_->exitCode();
        return false;
    }
    // A run without screenshots draws nothing: no backend, so the render step skips culling; no
    // bone poses but those that move colliders, and no particles.
    if (!shots_) {
        engine::RenderWorld::Of(*engine_).SetBackend(nullptr);
        engine::AnimationSystem::Of(*engine_).SetPosesWanted(false);
        engine::RenderWorld::Of(*engine_).SetParticlesWanted(false);
    }
    return true;
}

int HeadlessGame::exitCode() const {
    return session_ && exitCode_ == 0 ? session_->exitCode() : exitCode_;
}

void HeadlessGame::StepFrame() {
    if (!session_)
        return;
    const double seconds = session_->BeforeFrame(engine_->config().fixedFrameTime);
    if (shots_)
        shots_->BeforeStep(*engine_, seconds);
    engine_->Step(seconds);
    if (shots_)
        shots_->AfterStep(*engine_);
    session_->AfterFrame();
}

engine::Engine& HeadlessGame::engine() {
    return *engine_;
}

const std::vector<LevelOutcome>& HeadlessGame::outcomes() const {
    return session_ ? session_->outcomes() : NoOutcomes();
}

bool HeadlessGame::done() const {
    return !session_ || session_->done();
}

int HeadlessGame::Run() {
    while (!done())
        StepFrame();
    return Finish();
}

int HeadlessGame::Finish() {
    if (!session_)
        return exitCode_;
    const int code = session_->Finish();
    // Screenshots asked for and not all taken: the run did not do what it was asked.
    return code == 0 && shots_ && shots_->failed() ? 1 : code;
}

std::string FormatLevelLine(const LevelOutcome& o) {
    char line[128];
    std::snprintf(line, sizeof line, "level %d %s game_s=%.1f coins=%lld", o.level,
                  o.won ? "won" : "failed", o.gameSeconds, static_cast<long long>(o.coins));
    return line;
}

std::string FormatSummaryLine(const RunSummary& s) {
    const double ratio = s.wallSeconds > 0.0 ? s.gameSeconds / s.wallSeconds : 0.0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "autoplay levels=%d won=%d game_s=%.1f wall_s=%.2f ratio=%.1f frames=%llu "
                  "peak_rss_mib=%.1f",
                  s.levels, s.won, s.gameSeconds, s.wallSeconds, ratio,
                  static_cast<unsigned long long>(s.frames), s.peakRssMib);
    return line;
}

std::string FormatReplayLine(const RunSummary& s) {
    char line[192];
    std::snprintf(line, sizeof line, "replay levels=%d won=%d game_s=%.1f wall_s=%.2f frames=%llu",
                  s.levels, s.won, s.gameSeconds, s.wallSeconds,
                  static_cast<unsigned long long>(s.frames));
    return line;
}

double PeakRssMib() {
    // VmHWM is the resident high-water mark; getrusage says the same in KiB where /proc is absent.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0.0;
            if (status >> kib)
                return kib / 1024.0;
            break;
        }
        status.ignore(1 << 12, '\n');
    }
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    return 0.0;
}

}  // namespace app
