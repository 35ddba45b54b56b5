#pragma once
// The autoplay bot: plays the game like a person, through touches only. It reads the scene to
// decide (where the player is on its path, the danger cycle, the paint stack, coins, which buttons
// can be tapped) and acts by queueing touches into the engine's input, the path input scripts
// take: taps on named UI elements, and one finger held down to run and lifted to stand.
//
// Strategy, per frame of play:
// - run along the path, collecting paint;
// - stop on a production unit while the section has towers, so the paint leaves as minions;
// - stop on an upgrade unit when an upgrade is affordable and tap the affordable buttons,
//   cheapest first;
// - in front of a danger stretch, stand while a danger phase is on or would begin before the
//   stretch is crossed; inside it, stand and shoot near its end while paint is left and the safe
//   phase lasts, and run out before the next danger phase. A stretch too long for one safe phase
//   is entered the moment a safe phase begins, with paint kept back (not spent on minions) for
//   the shots and hits it costs; a danger phase caught inside is waited out where no enemy
//   reaches, else run out of;
// - on the main and finish screens tap play, or retry after a failed level.
// Everything it reads is state the frame left behind, so a run with a seed repeats exactly. A
// steady frame allocates nothing.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/level_outcomes.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
class GameObject;
namespace splines {
class SplinePath;
}
}  // namespace engine
namespace Corvane::Game::LevelManagement {
class LevelController;
}  // namespace Corvane::Game::LevelManagement
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character

namespace app {

class AutoplayBot {
public:
    explicit AutoplayBot(engine::Engine& eng);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Queues this frame's touches; call before Engine::Step.
    void BeforeFrame();
    // Notes what the frame did (finished levels, the danger cycle); call after Engine::Step.
    void AfterFrame();

    const std::vector<LevelOutcome>& outcomes() const { return levels_.outcomes(); }
    int wonCount() const { return levels_.wonCount(); }
    // Game seconds the level in play has been running, 0 outside play.
    double levelSeconds() const;

private:
    // Where a unit sits on the current path.
    struct UnitSpot {
        double fraction;
        bool production;  // else an upgrade unit
    };
    enum class Stop : std::uint8_t { None, Production, Upgrade, BeforeDanger, InDanger };

    // What the bot reads of the level in play in one frame.
    struct FrameView {
        Corvane::Game::LevelManagement::LevelController* level = nullptr;
        Corvane::Game::LevelMechanics::Character::PlayerCharacterController* player = nullptr;
        double now = 0.0;   // game seconds
        double f = 0.0;     // the player's fraction of the path
        double v = 0.1;     // run speed, units per second
        double step = 0.0;  // distance run in one fixed step
        int paint = 0;
        bool danger = false;     // a danger phase is on
        bool inStretch = false;  // the player is in the path's danger stretch
        double enterDist = std::numeric_limits<double>::infinity();  // ahead to the stretch
        double stretchLength = 0.0;
        double exitEdge = 0.0;  // fraction where the stretch is left in the travel direction
        int reserve = 0;        // paint kept for the stretch
    };

    // One frame of play: look, then decide to stop (for danger, at a unit) or run.
    void PlayFrame();
    // Fills `view`; false when there is no player on a path to play.
    bool Observe(FrameView& view);
    // The unit stood on last is free again once the player is away from it.
    void ForgetUnitLeftBehind(const FrameView& view);
    // Standing in the stretch to shoot or to wait out a phase, or before it until it is safe.
    Stop DangerStop(const FrameView& view);
    // A production or upgrade unit under the player worth standing on.
    Stop UnitStop(const FrameView& view);
    // A stop at a unit that achieves nothing ends (the upgrade stop buys while it can).
    Stop EndFruitlessStop(const FrameView& view, Stop want);
    void MenuFrame(const char* button);
    void RefreshPath(engine::splines::SplinePath* path);
    bool SectionHasTowers() const;
    // Paint kept for a stretch that takes `crossSeconds` to run through: what its shots and hits
    // cost when it cannot be crossed within one safe phase, else 0.
    int PaintReserve(double crossSeconds, int capacity) const;
    // No living tower's enemies can reach this point.
    bool OutOfEnemyRange(const engine::Vector3& at) const;
    std::int64_t Coins() const;
    // Stored level of upgrade i (kUpgrades order), cached until the bot buys it.
    int UpgradeLevel(int i);
    // Index of the cheapest upgrade the coins pay for, or -1.
    int CheapestAffordableUpgrade();
    bool TryBuyUpgrade();
    // Distance (world units) from fraction `from` to `to` in the travel direction.
    double Ahead(double from, double to) const;
    // Seconds until the next danger phase begins; 0 while one is on.
    double SecondsToDanger() const;
    void Hold();
    void Release();
    void Tap(const engine::Vector2& at);
    bool RunPointFree(const engine::Vector2& at);

    engine::Engine& eng_;
    engine::Ref<Corvane::Game::LevelManagement::LevelController> level_;
    engine::Ref<engine::splines::SplinePath> path_;
    std::uint32_t pathVersion_ = 0;
    double pathLength_ = 1.0;
    bool hasDanger_ = false;
    double dangerFrom_ = 0.0;
    double dangerTo_ = 0.0;
    int direction_ = 1;
    double speed_ = 10.0;
    std::vector<UnitSpot> units_;
    engine::Ref<engine::GameObject> section_;  // the SplineController's object of the path

    LevelOutcomes levels_;

    // Danger cycle: game time the cycle (re)started, resynchronised on every observed flip.
    bool cycleRunning_ = false;
    double cycleStart_ = 0.0;
    bool lastDanger_ = false;
    bool lastFirstInput_ = false;
    double levelStart_ = 0.0;
    bool inPlay_ = false;

    bool fingerDown_ = false;
    engine::Vector2 runPoint_{540.0f, 760.0f};
    std::vector<engine::GameObject*> hits_;
    int tapCooldown_ = 0;
    Stop stop_ = Stop::None;
    double stopSince_ = 0.0;
    double unitFraction_ = -1.0;  // the unit of the current stop
    double stopFraction_ = -1.0;  // the unit the bot stood on last, so it moves on afterwards
    std::array<int, 4> upgradeLevels_{-1, -1, -1, -1};
    int lastPaint_ = 0;
    double lastPaintChange_ = 0.0;
};

}  // namespace app
