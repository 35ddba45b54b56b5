/*
 * Keeps the hidden state that the page reports through the exported function, and runs one
 * registered callback when the page becomes hidden.
 */
#include "engine/platform/web.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// engine/platform/web_library.js
extern "C" void paintline_web_vibrate(int milliseconds);

namespace engine::web {
namespace {

bool g_hidden = false;
void (*g_hiddenFrame)(void*) = nullptr;
void* g_hiddenFrameArg = nullptr;

}  // namespace

bool PageHidden() {
    return g_hidden;
}

void SetHiddenFrame(void (*frame)(void*), void* arg) {
    g_hiddenFrame = frame;
    g_hiddenFrameArg = arg;
}

void Vibrate(int milliseconds) {
    paintline_web_vibrate(milliseconds);
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void paintline_web_set_hidden(int hidden) {
    const bool was = engine::web::g_hidden;
    engine::web::g_hidden = hidden != 0;
    // Reports of 1, 1, 0, 1 run the frame twice. The flag is already set, so PageHidden() is true
    // inside it.
    if (engine::web::g_hidden && !was && engine::web::g_hiddenFrame != nullptr)
        engine::web::g_hiddenFrame(engine::web::g_hiddenFrameArg);
}

#endif
