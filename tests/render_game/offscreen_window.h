#pragma once
// A small window of SDL's offscreen driver: a GL context for in-process frames with no display.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/window.h"

namespace render_game {

inline std::unique_ptr<engine::Window> OpenOffscreenWindow(std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowConfig wc;
    wc.width = 64;
    wc.height = 64;
    wc.vsync = false;
    wc.resizable = false;
    return engine::Window::Open(wc, error);
}

}  // namespace render_game
