/*
 * Fills a table of SDL function pointers, linked directly on the web and looked up with dlsym
 * elsewhere. Both ways expand the same function list that declares the table, so a name added
 * there is also loaded. One table, guarded by a mutex, serves the whole process.
 */
#include "engine/platform/sdl_api.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <mutex>

#include "engine/core/driver_allocations.h"

namespace engine::platform {

bool LoadSdlFrom(const char* library, SdlApi& api, std::string& error) {
#if defined(__EMSCRIPTEN__)
    (void)library;
    (void)error;
#define PL_SDL_LINKED(name) api.name = &::SDL_##name;
    PL_SDL_FUNCTIONS(PL_SDL_LINKED)
#undef PL_SDL_LINKED
    return true;
#else
    [[maybe_unused]] const DriverAllocations driver;
    // Kept open for the life of the program: SDL's threads and atexit work live in it.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + library + ": " + (why ? why : "not found");
        return false;
    }
    // Filled aside and copied over only when every symbol was found, so a failure leaves the
    // caller's table as it was.
    SdlApi loaded;
#define PL_SDL_SYMBOL(name)                                                             \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(dlsym(handle, "SDL_" #name)); \
    if (!loaded.name) {                                                                 \
        error = std::string(library) + " has no function SDL_" #name;                   \
        return false;                                                                   \
    }
    PL_SDL_FUNCTIONS(PL_SDL_SYMBOL)
#undef PL_SDL_SYMBOL
    api = loaded;
    return true;
#endif
}

const SdlApi* LoadSdl(std::string& error) {
    static std::mutex mutex;
    static SdlApi api;
    static bool loaded = false;
    // Held during the load, so a second caller waits and then gets the same table.
    std::lock_guard lock(mutex);
    if (!loaded)
        loaded = LoadSdlFrom("libSDL2-2.0.so.0", api, error);
    return loaded ? &api : nullptr;
}

}  // namespace engine::platform
