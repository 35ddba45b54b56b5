#pragma once
// A fresh engine per test on a content folder of its own (the project's layer table plus the
// files a test writes), removed afterwards.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/asset_database.h"
#include "engine/content/scene_load.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "paintline_paths.h"

namespace ctest {

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        engine::Log::SetConsole(false);
        static std::atomic<int> counter{0};
        base = std::filesystem::temp_directory_path() /
               ("pl_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        dir = base / "content";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(
            std::filesystem::path(PAINTLINE_SOURCE_DIR) / "content" / "layers.json",
            dir / "layers.json");
        engine::EngineConfig config;
        config.contentDir = dir.string();
        eng = std::make_unique<engine::Engine>(config);
    }
    ~ContentTest() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
        engine::Log::SetConsole(true);
    }

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path p = dir / path;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    engine::AssetDatabase& db() { return engine::AssetDatabase::Of(*eng); }

    std::filesystem::path base;  // holds content/ and room for files outside it
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace ctest
