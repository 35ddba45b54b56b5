#pragma once
// One run of the game: data directory, services, the scene, and what ends the run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "engine/core/engine.h"

namespace engine {
class Prefs;
}

namespace app {

class GameSession {
public:
    GameSession(engine::Engine& eng, const Options& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens the data directory and the stores, installs the engine systems and loads the scene;
    // false when the run cannot go on (exitCode() says how it ends).
    bool Start();
    int exitCode() const { return exitCode_; }

    // Screen position of a named UI element that can be touched now.
    std::optional<engine::Vector2> FindTouchTarget(std::string_view name) const;

    void BeforeFrame();
    bool done() const { return done_; }
    int Finish();
    std::uint64_t& framesSinceScriptEnd() { return framesSinceScriptEnd_; }

private:
    // Loads the game scene; false (exit code 2, the error on stderr) when the file is bad.
    bool LoadScene();

    engine::Engine& eng_;
    const Options& options_;
    std::string dataDir_;
    std::unique_ptr<engine::Prefs> prefs_;
    int exitCode_ = 0;
    bool done_ = false;
    std::uint64_t framesSinceScriptEnd_ = 0;
};

}  // namespace app
