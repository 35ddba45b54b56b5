#include "app/game_app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/scene_setup.h"
#include "engine/core/engine.h"
#include "engine/core/input_script.h"
#include "engine/core/log.h"
#include "engine/device/haptics.h"
#include "engine/gl/gl_backend.h"
#include "engine/gl/screenshot_recorder.h"
#include "engine/gl/ui_overlay.h"
#include "engine/platform/window.h"
#include "engine/render/render_world.h"

namespace app {
namespace {

constexpr double kDefaultHeadlessSeconds = 10.0;

}  // namespace

int RunGame(const Options& options) {
    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(options.logLevel, level);
    engine::Log::SetLevel(level);
    if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile)) {
        std::fprintf(stderr, "paintline: cannot write the log file '%s'\n",
                     options.logFile.c_str());
        return 2;
    }

    std::optional<engine::InputScript> script;
    if (!options.inputScript.empty()) {
        engine::InputScript parsed;
        std::string error;
        if (!engine::InputScript::Load(options.inputScript, parsed, error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            return 2;
        }
        script = std::move(parsed);
    }

    if (!options.contentDir.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.contentDir, ec)) {
            std::fprintf(stderr, "paintline: --content '%s' is not a folder\n",
                         options.contentDir.c_str());
            return 2;
        }
    }

    engine::EngineConfig config;
    config.seed = options.seed;
    config.contentDir = options.contentDir;
    const bool shots = !options.screenshotDir.empty();
    std::unique_ptr<engine::Window> window;
    if (options.headless && shots) {
        // Headless screenshots draw through a hidden GL context on SDL's offscreen video driver
        // (Mesa's software renderer, no display or X server); a driver named in the environment
        // wins. Frames go to a framebuffer of the headless screen size, not to this surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::WindowConfig wc;
        wc.title = "Paintline (offscreen)";
        wc.width = 64;
        wc.height = 64;
        wc.resizable = false;
        wc.vsync = false;
        std::string error;
        window = engine::Window::Open(wc, error);
        if (!window) {
            std::fprintf(stderr, "paintline: headless screenshots need an OpenGL context: %s\n",
                         error.c_str());
            return 1;
        }
    } else if (!options.headless) {
        engine::WindowConfig wc;
        wc.width = options.width;
        wc.height = options.height;
        wc.fullscreen = options.fullscreen;
        std::string error;
        window = engine::Window::Open(wc, error);
        if (!window) {
            std::fprintf(stderr, "paintline: %s (--headless runs without a window)\n",
                         error.c_str());
            return 1;
        }
        config.screenWidth = window->drawableWidth();
        config.screenHeight = window->drawableHeight();
    }
    const bool windowed = window && !options.headless;
    engine::Engine eng(config);
    engine::GlBackend* gl = nullptr;
    engine::UiOverlay uiOverlay(eng);
    std::unique_ptr<engine::ScreenshotRecorder> recorder;
    if (window) {
        std::string error;
        engine::GlBackendConfig gc;
        gc.emptyColor = engine::Color(0.55f, 0.75f, 0.95f, 1.0f);  // until the scene has a camera
        auto backend = engine::GlBackend::Create(gc, error);
        if (!backend) {
            std::fprintf(stderr, "paintline: cannot start the renderer: %s\n", error.c_str());
            return 1;
        }
        engine::Log::Info("OpenGL: " + backend->DriverInfo());
        if (!windowed && !backend->RenderOffscreen(eng.screenWidth(), eng.screenHeight()))
            return 1;
        backend->SetOverlay(&uiOverlay);
        gl = backend.get();
        engine::RenderWorld::Of(eng).SetBackend(std::move(backend));
    }
    if (windowed)
        eng.Extension<engine::Haptics>().SetOutput(window->haptics());
    if (shots) {
        recorder = std::make_unique<engine::ScreenshotRecorder>(
            options.screenshotDir, options.screenshotEvery.value_or(1.0));
        std::string error;
        if (!recorder->Open(error)) {
            std::fprintf(stderr, "paintline: %s\n", error.c_str());
            return 2;
        }
    }

    GameSession session(eng, options);
    if (!session.Start())
        return session.exitCode();

    std::unique_ptr<engine::InputScriptPlayer> player;
    if (script) {
        player = std::make_unique<engine::InputScriptPlayer>(
            std::move(*script),
            [&session](std::string_view name) { return session.FindTouchTarget(name); },
            [&eng](bool paused) { eng.SetApplicationPaused(paused); });
    }

    const double frameTime = eng.config().fixedFrameTime;
    std::uint64_t frameLimit = 0;
    if (options.frames) {
        frameLimit = *options.frames;
    } else if (options.seconds) {
        frameLimit = static_cast<std::uint64_t>(*options.seconds / frameTime + 0.5);
    } else if (!options.autoplay && !player && !window) {
        frameLimit = static_cast<std::uint64_t>(kDefaultHeadlessSeconds / frameTime + 0.5);
    }

    for (std::uint64_t frame = 0;; ++frame) {
        if (frameLimit && frame >= frameLimit)
            break;
        if (!frameLimit && player && player->finished() && !options.autoplay) {
            // A script run ends one second after its last event.
            if (session.framesSinceScriptEnd()++ >= static_cast<std::uint64_t>(1.0 / frameTime))
                break;
        }
        if (windowed && !window->PumpEvents(eng))
            break;
        if (player)
            player->Feed(eng);
        session.BeforeFrame();
        if (windowed) {
            eng.Step(window->FrameSeconds());
            if (recorder)
                recorder->AfterFrame(*gl, eng.frameCount(), eng.time().time);
            window->Present();
        } else {
            if (recorder) {
                // Software rendering is slow: draw only the frames that are captured.
                const engine::TimeState& t = eng.time();
                // The engine's own arithmetic, so the prediction matches the frame's game time.
                const float dt = static_cast<float>(
                    std::min(frameTime, static_cast<double>(t.maximumDeltaTime)));
                const double next = t.time + static_cast<double>(dt * t.timeScale);
                gl->SetDrawing(recorder->Due(next));
            }
            eng.Step();
            if (recorder)
                recorder->AfterFrame(*gl, eng.frameCount(), eng.time().time);
        }
        if (session.done())
            break;
    }
    if (player && player->blocked()) {
        const engine::ScriptEvent* ev = player->blocked();
        engine::Log::Warning(options.inputScript + ":" + std::to_string(ev->line) +
                             ": the run ended while waiting for UI element '" + ev->target + "'");
    }
    int code = session.Finish();
    engine::Log::Flush();
    return code;
}

}  // namespace app
