#include "app/scene_setup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/content/load_error.h"
#include "engine/content/scene_load.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/analytics_log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_system.h"

namespace app {

namespace {
constexpr const char* kGameScene = "scenes/game.json";
}  // namespace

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
    return LoadScene();
}

// The game scene comes from content (--content DIR or the built-in folder). A bad file spawns
// nothing and ends the run as bad input.
bool GameSession::LoadScene() {
    engine::LoadError error;
    if (engine::LoadScene(eng_, kGameScene, &error))
        return true;
    std::fprintf(stderr, "paintline: %s\n", error.ToString().c_str());
    exitCode_ = 2;
    return false;
}

std::optional<engine::Vector2> GameSession::FindTouchTarget(std::string_view name) const {
    return engine::ui::FindTouchTarget(name);
}

void GameSession::BeforeFrame() {}

int GameSession::Finish() {
    return exitCode_;
}

}  // namespace app
