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

int RunWindowed(const Options& options) {
    int code = 0;
    if (!CheckRunOptions(options, code))
        return code;
    engine::WindowConfig wc;
    wc.width = options.width;
    wc.height = options.height;
    wc.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(wc, error);
    if (!window) {
        std::fprintf(stderr, "paintline: %s (--headless runs without a window)\n", error.c_str());
        return 1;
    }
    engine::EngineConfig config;
    config.seed = options.seed;
    config.contentDir = options.contentDir;
    config.screenWidth = window->drawableWidth();
    config.screenHeight = window->drawableHeight();
    engine::Engine eng(config);
    // A window's frame takes real time: scene loads may use a few milliseconds of each. Not while
    // recording: how much a slice builds would then depend on the clock, and the headless replay,
    // which builds by count, would see the scene appear in another frame.
    if (options.recordFile.empty())
        engine::SceneManager::Of(eng).sliceBudget = std::chrono::milliseconds(4);
    engine::UiOverlay uiOverlay(eng);
    engine::GlBackendConfig gc;
    gc.emptyColor = engine::Color(0.55f, 0.75f, 0.95f, 1.0f);  // until the scene has a camera
    auto backend = engine::GlBackend::Create(gc, error);
    if (!backend) {
        std::fprintf(stderr, "paintline: cannot start the renderer: %s\n", error.c_str());
        return 1;
    }
    engine::Log::Info("OpenGL: " + backend->DriverInfo());
    backend->SetOverlay(&uiOverlay);
    engine::GlBackend* gl = backend.get();
    engine::RenderWorld::Of(eng).SetBackend(std::move(backend));
    eng.Extension<engine::Haptics>().SetOutput(window->haptics());
    // Headless runs stay silent; a window plays sound when a device opens.
    if (!engine::audio::Audio::Of(eng).OpenDevice(error))
        engine::Log::Warning(error + "; the game plays without sound");
    std::unique_ptr<engine::ScreenshotRecorder> recorder;
    if (!options.screenshotDir.empty()) {
        recorder = std::make_unique<engine::ScreenshotRecorder>(
            options.screenshotDir, options.screenshotEvery.value_or(1.0));
        if (!recorder->Open(error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            return 2;
        }
    }

    SummaryPrinter printer(options.autoplay);
    GameSession session(eng, options, true);
    if (!session.Start())
        return session.exitCode();
    while (!session.done()) {
        if (!window->PumpEvents(eng))
            break;
        eng.Step(session.BeforeFrame(window->FrameSeconds()));
        if (recorder)
            recorder->AfterFrame(*gl, eng.frameCount(), eng.time().sessionTime());
        window->Present();
        session.AfterFrame();
        if (const AutoplayBot* bot = session.bot())
            printer.Update(bot->outcomes());
    }
    code = session.Finish();
    if (code == 0 && recorder && recorder->failed())
        code = 1;  // screenshots asked for and not all taken
    printer.Final(eng);
    return code;
}

}  // namespace

int RunGame(const Options& options) {
    InstallStopSignals();
    return options.headless ? RunHeadless(options) : RunWindowed(options);
}

}  // namespace app
