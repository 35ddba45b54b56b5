// SDL opened at run time: a missing library or function is refused with its name, and the
// installed library gives every function the engine calls.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/sdl_api.h"

using engine::platform::LoadSdl;
using engine::platform::LoadSdlFrom;
using engine::platform::SdlApi;

TEST(SdlApi, AMissingLibraryOrFunctionIsNamedAndNothingIsHalfLoaded) {
    struct Case {
        const char* library;
        const char* named;
    };
    const Case cases[] = {
        {"libpaintline-no-such-sdl.so", "libpaintline-no-such-sdl.so"},
        {"libm.so.6", "SDL_Init"},  // a library, but not SDL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        SdlApi api;
        std::string error;
        EXPECT_FALSE(LoadSdlFrom(c.library, api, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(api.Init, nullptr);
        EXPECT_EQ(api.PauseAudioDevice, nullptr);
    }
}

TEST(SdlApi, TheInstalledLibraryGivesEveryFunctionOnce) {
    std::string error;
    const SdlApi* api = LoadSdl(error);
    ASSERT_NE(api, nullptr) << error;
    EXPECT_EQ(LoadSdl(error), api);
#define PL_CHECK_LOADED(name) EXPECT_NE(api->name, nullptr) << "SDL_" #name;
    PL_SDL_FUNCTIONS(PL_CHECK_LOADED)
#undef PL_CHECK_LOADED
    EXPECT_GT(api->GetPerformanceFrequency(), 0u);
}
