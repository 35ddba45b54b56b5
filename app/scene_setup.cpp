#include "app/scene_setup.h"

#include <filesystem>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/analytics_log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_system.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"

namespace app {

GameSession::GameSession(engine::Engine& eng, const Options& options)
    : eng_(eng), options_(options), dataDir_(ResolveDataDir(options)) {}

GameSession::~GameSession() {
    eng_.ClearScene();  // components may still write progress on their way out
    if (prefs_)
        engine::PlayerPrefs::Release(prefs_.get());
}

bool GameSession::Start() {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        engine::Log::Warning("cannot create the data directory '" + dataDir_ +
                             "': " + ec.message());
    }
    // Both degrade instead of failing: an unusable store becomes an in-memory one (and says so),
    // an unwritable analytics file costs a warning.
    prefs_ = engine::Prefs::Open(dataDir_);
    engine::PlayerPrefs::SetStore(prefs_.get());
    eng_.Extension<engine::AnalyticsLog>().Open(
        (std::filesystem::path(dataDir_) / "analytics.jsonl").string());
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

std::optional<engine::Vector2> GameSession::FindTouchTarget(std::string_view name) const {
    return engine::ui::FindTouchTarget(name);
}

void GameSession::BeforeFrame() {}

int GameSession::Finish() {
    return exitCode_;
}

}  // namespace app
