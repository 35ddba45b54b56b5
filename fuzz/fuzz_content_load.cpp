// Feeds bytes to the content loader as one file: parse, build outside the scene, resolve, and
// copy a built template. Any input must end in objects or in a clean refusal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/asset_database.h"
#include "engine/content/content_writer.h"
#include "engine/content/file_builder.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "paintline_paths.h"

namespace {

engine::Engine& FuzzEngine() {
    static engine::Engine* eng = [] {
        engine::Log::SetConsole(false);
        engine::EngineConfig config;
        // A small content folder whose templates and assets use the test types; the project's
        // layer table gives the layer names.
        config.contentDir = PAINTLINE_FUZZ_CONTENT_DIR;
        auto* e = new engine::Engine(config);
        std::string error;
        e->layers().LoadFile(std::string(PAINTLINE_CONTENT_DIR) + "/layers.json", error);
        return e;
    }();
    return *eng;
}

// What loaded must write, and what is written must load again.
void RoundTrip(engine::Engine& eng, const engine::GameObject* tmpl, const engine::Asset* asset) {
    std::string text, error;
    engine::ContentWriter writer(eng);
    bool written =
        tmpl ? writer.WriteTemplate(*tmpl, text, error) : writer.WriteAsset(*asset, text, error);
    if (!written) {
        std::fprintf(stderr, "cannot write what loaded: %s\n", error.c_str());
        __builtin_trap();
    }
    engine::detail::FileBuilder again(eng, engine::AssetDatabase::Of(eng), "again.json");
    bool ok = again.Parse(text) && (tmpl ? again.BuildRoot(0) && again.Resolve()
                                         : again.BuildAsset() && again.Resolve());
    if (!ok) {
        std::fprintf(stderr, "cannot load what was written: %s\n%s\n",
                     again.error.ToString().c_str(), text.c_str());
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = FuzzEngine();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    using engine::detail::FileBuilder;
    FileBuilder b(eng, engine::AssetDatabase::Of(eng), "fuzz.json");
    if (!b.Parse(text))
        return 0;
    bool ok = true;
    switch (b.kind()) {
        case FileBuilder::Kind::Scene: {
            // The step-wise path a scene load takes, with its own parse.
            engine::SceneLoad load = engine::SceneLoad::Text(eng, std::string(text), "fuzz.json");
            if (load.Finish() && load.progress() != 1.0f)
                __builtin_trap();
            auto roots = load.TakeRoots();
            for (const auto& r : roots)
                if (r->inScene())
                    __builtin_trap();
            break;
        }
        case FileBuilder::Kind::Template:
            ok = b.BuildRoot(0) && b.Resolve();
            if (ok) {
                std::unique_ptr<engine::GameObject> copy = engine::Engine::Clone(*b.roots.front());
                RoundTrip(eng, copy.get(), nullptr);
            }
            break;
        case FileBuilder::Kind::Asset:
            ok = b.BuildAsset() && b.Resolve();
            if (ok)
                RoundTrip(eng, nullptr, b.asset.get());
            break;
        case FileBuilder::Kind::None:
            __builtin_trap();  // Parse accepted a file of no kind
    }
    if (!ok && b.error.message.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
