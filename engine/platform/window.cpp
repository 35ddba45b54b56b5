#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/driver_allocations.h"
#include "engine/core/log.h"
#include "engine/device/haptics.h"
#include "engine/platform/sdl_api.h"
#include "engine/platform/web.h"

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software renderer leaves dynamic TLS blocks that this GCC's leak checker crashes on
// while scanning at exit; nothing of ours lives only in thread-local storage.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
#endif

namespace engine {
namespace {

// Set by the first window's Open; every other call here comes from a window that opened.
const platform::SdlApi* gSdl = nullptr;
const platform::SdlApi& Sdl() {
    return *gSdl;
}

// The mouse is touch 0; SDL finger ids map onto the next free slots.
constexpr int kMouseFinger = 0;
constexpr std::size_t kMaxFingers = 10;

}  // namespace

struct Window::Impl : HapticsOutput {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    SDL_GameController* pad = nullptr;
    bool mouseDown = false;
    std::array<SDL_FingerID, kMaxFingers> fingers{};
    std::array<bool, kMaxFingers> fingerUsed{};
    Uint64 lastCounter = 0;
    Uint64 lastPresent = 0;
    double frameInterval = 1.0 / 60.0;
    bool focused = true;
    bool pageHidden = false;  // web: another tab or app is in front

    ~Impl() override {
        if (pad)
            Sdl().GameControllerClose(pad);
        if (gl)
            Sdl().GL_DeleteContext(gl);
        if (window)
            Sdl().DestroyWindow(window);
        Sdl().Quit();
    }

    void Play(const HapticPulse& pulse) override {
#if defined(__EMSCRIPTEN__)
        // navigator.vibrate has no strength to set: a weaker emphasis is a shorter one.
        web::Vibrate(pulse.kind == HapticPulse::Kind::Vibrate
                         ? 400
                         : static_cast<int>(20.0f + 20.0f * pulse.amplitude));
#endif
        if (!pad)
            return;
        // Low-frequency motor for weight, high-frequency motor for sharpness.
        const float amp = pulse.amplitude;
        const auto low = static_cast<Uint16>(amp * (1.0f - 0.5f * pulse.frequency) * 0xFFFF);
        const auto high = static_cast<Uint16>(amp * (0.5f + 0.5f * pulse.frequency) * 0xFFFF);
        const Uint32 ms = pulse.kind == HapticPulse::Kind::Vibrate ? 400 : 40;
        Sdl().GameControllerRumble(pad, low, high, ms);
    }

    // Screen pixels with the origin bottom-left, as the engine's touches are.
    Vector2 ToScreen(float windowX, float windowY) const {
        int w = 0, h = 0, dw = 0, dh = 0;
        Sdl().GetWindowSize(window, &w, &h);
        Sdl().GL_GetDrawableSize(window, &dw, &dh);
        const float sx = w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
        const float sy = h > 0 ? static_cast<float>(dh) / static_cast<float>(h) : 1.0f;
        return {windowX * sx, static_cast<float>(dh) - windowY * sy};
    }

    // Looks for a slot already held by this finger before claiming a free one, so a repeated press
    // keeps its slot. Returns -1 for an unknown finger when not claiming, or when all ten slots
    // are taken.
    int FingerSlot(SDL_FingerID id, bool claim) {
        for (std::size_t i = 0; i < kMaxFingers; ++i)
            if (fingerUsed[i] && fingers[i] == id)
                return static_cast<int>(i);
        if (!claim)
            return -1;
        for (std::size_t i = 0; i < kMaxFingers; ++i)
            if (!fingerUsed[i]) {
                fingerUsed[i] = true;
                fingers[i] = id;
                return static_cast<int>(i);
            }
        return -1;
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
    [[maybe_unused]] DriverAllocations driver;
    gSdl = platform::LoadSdl(error);
    if (!gSdl)
        return nullptr;
    // Touches come from SDL's finger events; keep them from also arriving as the mouse.
    Sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The program ends on SIGINT/SIGTERM itself; SDL's handlers would only queue a quit event.
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl().Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the video system: ") + Sdl().GetError();
        Sdl().Quit();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; only a caller who asked for
    // one by name gets it.
    const char* videoDriver = Sdl().GetCurrentVideoDriver();
    const std::string_view chosen = videoDriver != nullptr ? videoDriver : "";
    if (chosen == "offscreen" || chosen == "dummy") {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (asked == nullptr || std::string_view(asked).find(chosen) == std::string_view::npos) {
            error = "no display to open a window on (SDL could only offer its '" +
                    std::string(chosen) + "' driver)";
            Sdl().Quit();
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>();
#if defined(__EMSCRIPTEN__)
    // WebGL 2 is an OpenGL ES 3.0 context.
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    Sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = Sdl().CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + Sdl().GetError();
        return nullptr;
    }
    impl->gl = Sdl().GL_CreateContext(impl->window);
    if (!impl->gl) {
#if defined(__EMSCRIPTEN__)
        error = std::string("cannot create a WebGL 2 context: ") + Sdl().GetError();
#else
        error = std::string("cannot create an OpenGL 3.3 core context: ") + Sdl().GetError();
#endif
        return nullptr;
    }
    // Nothing a player can act on: the frames are paced below either way.
    if (config.vsync && Sdl().GL_SetSwapInterval(1) != 0)
        Log::Info(std::string("vsync is not available: ") + Sdl().GetError());
    // Frames are paced to the display's rate whether or not vsync holds them back.
    SDL_DisplayMode mode{};
    const int display = Sdl().GetWindowDisplayIndex(impl->window);
    if (display >= 0 && Sdl().GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        impl->frameInterval = 1.0 / mode.refresh_rate;
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PumpEvents(Engine& eng) {
    Impl& w = *impl_;
    InputState& input = eng.input();
    bool open = true;
    SDL_Event e;
    while (Sdl().PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    eng.SetApplicationPaused(true);
                    w.focused = false;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    eng.SetApplicationPaused(false);
                    w.focused = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !w.mouseDown) {
                    w.mouseDown = true;
                    input.Down(kMouseFinger, w.ToScreen(static_cast<float>(e.button.x),
                                                        static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (w.mouseDown)
                    input.Move(kMouseFinger, w.ToScreen(static_cast<float>(e.motion.x),
                                                        static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && w.mouseDown) {
                    w.mouseDown = false;
                    input.Up(kMouseFinger, w.ToScreen(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
#if defined(__EMSCRIPTEN__)
                // A phone has no mouse: the first finger down is the touch, as the mouse is on
                // the desktop, and other fingers are ignored until it lifts.
                const bool claim = e.type == SDL_FINGERDOWN && !w.fingerUsed[0] && !w.mouseDown;
                const int slot = w.fingerUsed[0] && w.fingers[0] == e.tfinger.fingerId ? 0
                                 : claim                                               ? 0
                                                                                       : -1;
                if (claim) {
                    w.fingerUsed[0] = true;
                    w.fingers[0] = e.tfinger.fingerId;
                }
#else
                const int slot = w.FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
#endif
                if (slot < 0)
                    break;
                int dw = 0, dh = 0;
                Sdl().GL_GetDrawableSize(w.window, &dw, &dh);
                // Finger coordinates are 0..1 of the window, top-left origin.
                const Vector2 pos{e.tfinger.x * static_cast<float>(dw),
                                  (1.0f - e.tfinger.y) * static_cast<float>(dh)};
#if defined(__EMSCRIPTEN__)
                const int finger = kMouseFinger;
#else
                const int finger = slot + 1;  // 0 is the mouse
#endif
                if (e.type == SDL_FINGERDOWN)
                    input.Down(finger, pos);
                else if (e.type == SDL_FINGERMOTION)
                    input.Move(finger, pos);
                else {
                    input.Up(finger, pos);
                    w.fingerUsed[static_cast<std::size_t>(slot)] = false;
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!w.pad)
                    w.pad = Sdl().GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (w.pad && Sdl().GameControllerFromInstanceID(e.cdevice.which) == w.pad) {
                    Sdl().GameControllerClose(w.pad);
                    w.pad = nullptr;
                }
                break;
            default:
                break;
        }
    }
#if defined(__EMSCRIPTEN__)
    // A hidden page pauses like a window that lost focus.
    if (web::PageHidden() != w.pageHidden) {
        w.pageHidden = web::PageHidden();
        if (w.pageHidden || w.focused)
            eng.SetApplicationPaused(w.pageHidden);
    }
#endif
    eng.SetScreenSize(drawableWidth(), drawableHeight());
    return open;
}

// Never null, and valid only as long as the Window; without a controller, Play does nothing.
HapticsOutput* Window::haptics() {
    return impl_.get();
}

void Window::Present() {
    Impl& w = *impl_;
    Sdl().GL_SwapWindow(w.window);
#if defined(__EMSCRIPTEN__)
    return;  // the browser paces frames: the animation frame comes at the display's rate
#endif
    // Without vsync (or with a driver that ignores it) a swap returns at once: wait out the rest
    // of the display's frame, and most of a second while the window is in the background.
    const double interval = w.focused ? w.frameInterval : kUnfocusedFrameSeconds;
    const double frequency = static_cast<double>(Sdl().GetPerformanceFrequency());
    Uint64 now = Sdl().GetPerformanceCounter();
    if (w.lastPresent != 0) {
        const double elapsed = static_cast<double>(now - w.lastPresent) / frequency;
        if (elapsed < interval) {
            Sdl().Delay(static_cast<Uint32>((interval - elapsed) * 1000.0));
            now = Sdl().GetPerformanceCounter();
        }
    }
    w.lastPresent = now;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    Sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    Sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

double Window::FrameSeconds() {
    const Uint64 now = Sdl().GetPerformanceCounter();
    const Uint64 last = impl_->lastCounter;
    impl_->lastCounter = now;
    if (last == 0)
        return 1.0 / 60.0;
    return static_cast<double>(now - last) / static_cast<double>(Sdl().GetPerformanceFrequency());
}

}  // namespace engine
