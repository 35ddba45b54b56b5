#pragma once
// SDL, opened the first time a window or an audio device needs it. On the desktop the library is
// loaded at run time, so a headless run never maps SDL nor the video and sound stacks behind it;
// the web build links it.
#include <SDL.h>

#include <string>

namespace engine::platform {

// Every SDL function the engine calls.
// clang-format off
#define PL_SDL_FUNCTIONS(X)                                                                     \
    X(Init) X(InitSubSystem) X(Quit) X(QuitSubSystem) X(SetHint) X(GetError)                   \
    X(GetCurrentVideoDriver) X(CreateWindow) X(DestroyWindow) X(GetWindowSize)                \
    X(GetWindowDisplayIndex) X(GetCurrentDisplayMode) X(GL_SetAttribute) X(GL_CreateContext)  \
    X(GL_DeleteContext) X(GL_GetDrawableSize) X(GL_SetSwapInterval) X(GL_SwapWindow)          \
    X(PollEvent) X(Delay) X(GetPerformanceCounter) X(GetPerformanceFrequency)                 \
    X(GameControllerOpen) X(GameControllerClose) X(GameControllerFromInstanceID)              \
    X(GameControllerRumble) X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice)
// clang-format on

struct SdlApi {
#define PL_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    PL_SDL_FUNCTIONS(PL_SDL_POINTER)
#undef PL_SDL_POINTER
};

// The loaded functions, or null with what is missing (the library, or a function by name).
// Loads once; a failure is tried again on the next call.
const SdlApi* LoadSdl(std::string& error);

// The same, from a named library: for the tests of a missing library or function.
bool LoadSdlFrom(const char* library, SdlApi& api, std::string& error);

}  // namespace engine::platform
