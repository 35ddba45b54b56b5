#include "app/scene_setup.h"

#include <filesystem>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"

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
    LoadScene();
    return true;
}

// The game scene. The state holder sits before the motor so that it registers before the motor's
// first frame; both are found as singletons from the moment they are in the scene.
void GameSession::LoadScene() {
    using Corvane::Framework::Game::Motor;
    using Corvane::Framework::Game::State;
    auto motor = std::make_unique<engine::GameObject>("GameMotor");
    motor->AddComponent<State>();
    motor->AddComponent<Motor>();
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    roots.push_back(std::move(motor));
    eng_.AddRoots(std::move(roots));
}

std::optional<engine::Vector2> GameSession::FindTouchTarget(std::string_view) const {
    return std::nullopt;
}

void GameSession::BeforeFrame() {}

int GameSession::Finish() {
    return exitCode_;
}

}  // namespace app
