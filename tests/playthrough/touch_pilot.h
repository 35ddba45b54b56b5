#pragma once
// Plays the shipped game scene through screen touches alone. It reads the game only to decide
// when to hold the finger down; everything happens through the engine's touch input.
//
// Careful: hold to run, and let go just before a danger stretch when the calm left is too short
// to run through it. It never stands inside a stretch, so enemies never reach it, and every pass
// through a stretch in calm spends paint on the towers.
// Reckless: runs laps without minding the danger cycle (enemies shoot it on every pass through a
// stretch in danger) and empties its stack into minions at every production unit it reaches.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace Corvane::Game::LevelManagement {
class LevelManager;
class LevelController;
}  // namespace Corvane::Game::LevelManagement

namespace playthrough {

// The middle of the screen: over no control of the play view.
inline constexpr engine::Vector2 kHoldPoint{540.0f, 960.0f};

class TouchPilot {
public:
    enum class Style { Careful, Reckless };

    explicit TouchPilot(engine::Engine& eng, Style style = Style::Careful)
        : eng_(eng), style_(style) {}

    // Press and release on the named UI element, once it can be touched; false when it cannot
    // within kTapWaitFrames.
    bool Tap(std::string_view name);
    // How long Tap waits for its target to become touchable: three seconds of frames.
    static constexpr int kTapWaitFrames = 180;
    // Decides the touch for this frame, then steps one frame.
    void Step();
    // Steps until the run is finished (won or lost) or `maxSeconds` of game time have passed;
    // true when it finished.
    bool PlayUntilFinished(double maxSeconds);

    // Times the careful pilot let go in front of a stretch.
    std::int64_t waits() const { return waits_; }

    Corvane::Game::LevelManagement::LevelManager* Manager() const;
    Corvane::Game::LevelManagement::LevelController* Controller() const;
    bool LevelFinished() const;

private:
    bool WantsToHold();
    bool CarefulHold(const Corvane::Game::LevelManagement::LevelController& controller);
    bool RecklessHold(const Corvane::Game::LevelManagement::LevelController& controller);
    bool PlayerMoving() const;
    void SetHeld(bool held);

    engine::Engine& eng_;
    Style style_;
    const void* lastController_ = nullptr;
    bool held_ = false;
    bool wasDanger_ = false;
    // Game time at which the current calm began (the first press starts the cycle).
    std::optional<double> calmSince_;
    // The reckless pilot stands at a production unit until its stack is empty.
    bool producing_ = false;
    std::int64_t waits_ = 0;
};

}  // namespace playthrough
