#include "app/scene_setup.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace app {

GameSession::GameSession(engine::Engine& eng, const Options& options)
    : eng_(eng), options_(options), dataDir_(ResolveDataDir(options)) {}

GameSession::~GameSession() = default;

bool GameSession::Start() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        engine::Log::Warning("cannot create the data directory '" + dataDir_ +
                             "': " + ec.message());
    }
    return true;
}

std::optional<engine::Vector2> GameSession::FindTouchTarget(std::string_view) const {
    return std::nullopt;
}

void GameSession::BeforeFrame() {}

int GameSession::Finish() {
    return exitCode_;
}

}  // namespace app
