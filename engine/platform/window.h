#pragma once
// The desktop window (SDL2): an OpenGL 3.3 core context with vsync, the mouse as touch 0, real
// finger touches as further touches, focus changes as application pauses, and game-controller
// rumble for haptics. SDL stays out of this header.
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace engine {

class HapticsOutput;

struct WindowConfig {
    std::string title = "Paintline";
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
};

class Window {
public:
    // Null, with the reason in `error`, when there is no display or no usable GL context.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Feeds this frame's events to `eng` (touches, pauses, screen size). False once the user
    // closed the window.
    bool PumpEvents(Engine& eng);
    // Rumble on the attached game controller, if any. Install it in an engine that the window
    // outlives.
    HapticsOutput* haptics();
    // Swaps and paces: at most the display's rate (60 when unknown), kUnfocusedFrameSeconds a
    // frame while the window has lost focus.
    void Present();
    static constexpr double kUnfocusedFrameSeconds = 0.25;

    int drawableWidth() const;
    int drawableHeight() const;
    // Seconds since the previous call (the first call answers 1/60).
    double FrameSeconds();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
