#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/headless_game.h"
#include "app/scene_setup.h"
#include "app/signals.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/haptics.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/screenshot_recorder.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/render/render_world.h"
#include "engine/scenes/scene_manager.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>

#include "engine/platform/web.h"
#endif

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// The bot's lines on standard output, whatever the log level: one per finished level as it
// happens, one for the whole run at the end.
class SummaryPrinter {
public:
    explicit SummaryPrinter(bool on, bool replay = false)
        : on_(on), replay_(replay), start_(Clock::now()) {}

    void Update(const std::vector<LevelOutcome>& outcomes) {
        if (!on_)
            return;
        for (; printed_ < outcomes.size(); ++printed_) {
            const LevelOutcome& o = outcomes[printed_];
            if (o.won)
                ++won_;
            Print(FormatLevelLine(o));
        }
    }

    void Final(engine::Engine& eng) {
        if (!on_)
            return;
        RunSummary s;
        s.levels = static_cast<int>(printed_);
        s.won = won_;
        s.gameSeconds = eng.time().time;
        s.wallSeconds = std::chrono::duration<double>(Clock::now() - start_).count();
        s.frames = eng.frameCount();
        s.peakRssMib = PeakRssMib();
        Print(replay_ ? FormatReplayLine(s) : FormatSummaryLine(s));
    }

private:
    static void Print(const std::string& line) {
        engine::Log::Flush();  // keep the order with log lines on the same stream
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    bool on_;
    bool replay_;
    Clock::time_point start_;
    std::size_t printed_ = 0;
    int won_ = 0;
};

int RunHeadless(const Options& options) {
    SummaryPrinter printer(options.autoplay || !options.replayFile.empty(),
                           !options.replayFile.empty());
    HeadlessGame game(options);
    if (!game.Start())
        return game.exitCode();
    while (!game.done()) {
        game.StepFrame();
        printer.Update(game.outcomes());
    }
    const int code = game.Finish();
    printer.Final(game.engine());
    return code;
}

// One windowed game, from its window to its session. The frames are driven from outside: a loop
// on the desktop, the browser's animation frames on the web.
class WindowedRun {
public:
    explicit WindowedRun(const Options& options) : options_(options), printer_(options.autoplay) {}

    // False when the game cannot run; `code` is then the exit status.
    bool Start(int& code) {
        if (!CheckRunOptions(options_, code))
            return false;
        engine::WindowConfig wc;
        wc.width = options_.width;
        wc.height = options_.height;
        wc.fullscreen = options_.fullscreen;
        std::string error;
        window_ = engine::Window::Open(wc, error);
        if (!window_) {
            std::fprintf(stderr, "paintline: %s (--headless runs without a window)\n",
                         error.c_str());
            code = 1;
            return false;
        }
        engine::EngineConfig config;
        config.seed = options_.seed;
        config.contentDir = options_.contentDir;
        config.screenWidth = window_->drawableWidth();
        config.screenHeight = window_->drawableHeight();
        eng_ = std::make_unique<engine::Engine>(config);
        engine::Engine& eng = *eng_;
        // A window's frame takes real time: scene loads may use a few milliseconds of each. Not
        // while recording: how much a slice builds would then depend on the clock, and the
        // headless replay, which builds by count, would see the scene appear in another frame.
        if (options_.recordFile.empty())
            engine::SceneManager::Of(eng).sliceBudget = std::chrono::milliseconds(4);
        uiOverlay_ = std::make_unique<engine::UiOverlay>(eng);
        engine::GlBackendConfig gc;
        gc.emptyColor = engine::Color(0.55f, 0.75f, 0.95f, 1.0f);  // until the scene has a camera
        auto backend = engine::GlBackend::Create(gc, error);
        if (!backend) {
            std::fprintf(stderr, "paintline: cannot start the renderer: %s\n", error.c_str());
            code = 1;
            return false;
        }
        engine::Log::Info("OpenGL: " + backend->DriverInfo());
        backend->SetOverlay(uiOverlay_.get());
        gl_ = backend.get();
        engine::RenderWorld::Of(eng).SetBackend(std::move(backend));
        eng.Extension<engine::Haptics>().SetOutput(window_->haptics());
        // Headless runs stay silent; a window plays sound when a device opens.
        if (!engine::audio::Audio::Of(eng).OpenDevice(error))
            engine::Log::Warning(error + "; the game plays without sound");
        if (!options_.screenshotDir.empty()) {
            recorder_ = std::make_unique<engine::ScreenshotRecorder>(
                options_.screenshotDir, options_.screenshotEvery.value_or(1.0));
            if (!recorder_->Open(error)) {
                std::fprintf(stderr, "paintline: %s\n", error.c_str());
                code = 2;
                return false;
            }
        }
        session_ = std::make_unique<GameSession>(eng, options_, true);
        if (!session_->Start()) {
            code = session_->exitCode();
            return false;
        }
        return true;
    }

    // One frame; false once the session is done or the window was closed.
    bool Frame() {
        if (session_->done() || !window_->PumpEvents(*eng_))
            return false;
        engine::Engine& eng = *eng_;
        eng.Step(session_->BeforeFrame(window_->FrameSeconds()));
        if (recorder_)
            recorder_->AfterFrame(*gl_, eng.frameCount(), eng.time().sessionTime());
        window_->Present();
        session_->AfterFrame();
        if (const AutoplayBot* bot = session_->bot())
            printer_.Update(bot->outcomes());
        return !session_->done();
    }

    int Finish() {
        int code = session_->Finish();
        if (code == 0 && recorder_ && recorder_->failed())
            code = 1;  // screenshots asked for and not all taken
        printer_.Final(*eng_);
        return code;
    }

    engine::Engine& engine() { return *eng_; }
    GameSession& session() { return *session_; }

private:
    Options options_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Engine> eng_;
    std::unique_ptr<engine::UiOverlay> uiOverlay_;
    engine::GlBackend* gl_ = nullptr;
    std::unique_ptr<engine::ScreenshotRecorder> recorder_;
    SummaryPrinter printer_;
    std::unique_ptr<GameSession> session_;
};

#if defined(__EMSCRIPTEN__)
// The browser owns the loop: main returns to it and each animation frame runs one game frame.
// The run lives until the program exits, so nothing of it may sit on main's stack.
WindowedRun* g_webRun = nullptr;

void WebFrame(void*) {
    WindowedRun* run = g_webRun;
    if (run == nullptr || run->Frame())
        return;
    g_webRun = nullptr;
    emscripten_cancel_main_loop();
    const int code = run->Finish();
    delete run;
    std::exit(code);
}

int RunWindowed(const Options& options) {
    auto run = std::make_unique<WindowedRun>(options);
    int code = 0;
    if (!run->Start(code))
        return code;
    g_webRun = run.release();
    // A page being hidden gets no more animation frames: it runs one at once to pause and save.
    engine::web::SetHiddenFrame(&WebFrame, nullptr);
    emscripten_set_main_loop_arg(&WebFrame, nullptr, 0, 1);
    return 0;  // not reached: the loop unwinds main
}
#else
int RunWindowed(const Options& options) {
    WindowedRun run(options);
    int code = 0;
    if (!run.Start(code))
        return code;
    while (run.Frame()) {
    }
    return run.Finish();
}
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
// Game time of the running game, for the page's checks; -1 before it started.
extern "C" EMSCRIPTEN_KEEPALIVE double paintline_web_game_seconds() {
    return g_webRun != nullptr ? g_webRun->engine().time().time : -1.0;
}

// The page's download button: the --record file up to this frame.
extern "C" EMSCRIPTEN_KEEPALIVE void paintline_web_flush_recording() {
    if (g_webRun != nullptr)
        g_webRun->session().FlushRecording();
}
#endif

int RunGame(const Options& options) {
    InstallStopSignals();
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}

}  // namespace app
