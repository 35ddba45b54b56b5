#pragma once
// The browser around the web build: what the page tells the game (visibility) and what the game
// asks of the page (vibration, saving the store to IndexedDB). Only the web build has these.
#if defined(__EMSCRIPTEN__)

namespace engine::web {

// The page is hidden (another tab, another app, the screen off) or being left (pagehide), as the
// page reports it through paintline_web_set_hidden.
bool PageHidden();
// Run once, at once, when the page hides: a hidden page gets no more animation frames, and this
// frame is the game's chance to pause and save.
void SetHiddenFrame(void (*frame)(void*), void* arg);
// navigator.vibrate, where the browser has it.
void Vibrate(int milliseconds);

}  // namespace engine::web

#endif
