#pragma once
// The controller on the root of every level chunk: it knows the chunk's paths and towers, runs
// the danger cycle (a pause, then a danger phase, over and over), tints the player's path during
// danger, pays coins for hits and tower deaths and completes the level when the last tower dies.
// Player and danger events count only while this chunk is the level in play.
//
// It also feeds the play view: the level's progress (destroyed tower health over the towers'
// total health, through ChangeLevelProgressValue) and the run's score (the coins the run earns,
// through IncreaseScore and ChangeScoreValue), each raised at most once a frame.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "framework/level/level_controller.h"
#include "game/level_data/level_data_so.h"

namespace engine::splines {
class SplinePath;
}
namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Game::LevelMechanics::Building {
class EnemyTowerController;
}
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
class MinionCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character
namespace Corvane::Game::LevelMechanics::Zone {
class DangerZoneTriggerController;
}

namespace Corvane::Game::LevelManagement {

class EventsManager;

class LevelController : public Framework::Level::LevelController {
    PL_COMPONENT(LevelController, Framework::Level::LevelController,
                 "Corvane.Game.LevelManagement.LevelController")
    PL_FIELDS(LevelController, PL_FIELD(fDangerInterval), PL_FIELD(fDangerDuration))
public:
    using EnemyTowerController = LevelMechanics::Building::EnemyTowerController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using MinionCharacterController = LevelMechanics::Character::MinionCharacterController;
    using DangerZoneTriggerController = LevelMechanics::Zone::DangerZoneTriggerController;
    using SplineComputer = engine::splines::SplinePath;

    static inline const engine::Color colSafePath{0.1411765f, 0.8000001f, 1.0f, 1.0f};
    static inline const engine::Color colDangerPath{1.0f, 0.1058824f, 0.1215686f, 1.0f};
    // The path pulses between its colours this long before a danger phase begins.
    static constexpr float fDangerWarnSeconds = 1.5f;
    // The tinted material: the third of the path's renderer.
    static constexpr std::size_t nPathTintMaterial = 2;

    // The asset this chunk was spawned from.
    engine::Ref<LevelDataSO> level;
    engine::Ref<PlayerCharacterController> player;
    // Every path of the chunk, depth first; entry 0 is the player's starting path.
    std::vector<engine::Ref<SplineComputer>> aSplines;
    std::vector<engine::Ref<EnemyTowerController>> listEnemyTowers;
    float fDangerInterval = 5.0f;
    float fDangerDuration = 5.0f;
    bool bIsDanger = false;
    bool bIsPlayerInDangerZone = false;
    engine::RoutineHandle crDangerTimerLoop;

    // This chunk is the one the level manager has in play.
    bool IsThisCurrentLevel() const;
    void SetPlayer(PlayerCharacterController* newPlayer);
    PlayerCharacterController* GetPlayer() const;
    // Stops the running cycle, if any; starts a fresh one (interval first) when bStart.
    void ToggleDangerTimingLoop(bool bStart);
    // Towers of the level manager's controller (normally this one) still standing.
    std::int32_t GetAliveEnemyTowersCount() const;
    // Damage dealt to this chunk's towers, each counted up to its health, and their total health.
    void GetTowerProgress(float& fDestroyed, float& fTotal) const;
    // The cycle runs (from the first touch of a run until the level ends).
    bool IsDangerCycleRunning() const { return IsRoutineRunning(crDangerTimerLoop); }
    // Game seconds until the current phase (pause or danger) turns; 0 without a running cycle.
    float SecondsToPhaseChange() const;
    // Length of the current phase: the interval before danger, or the danger's duration.
    float CurrentPhaseLength() const { return bIsDanger ? fDangerDuration : fDangerInterval; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    engine::Routine DangerTimingLoop();
    // The path the player rides now, or null.
    SplineComputer* GetPlayerSpline() const;
    void TintPlayerPath(const engine::Color& col);
    // The last moments before a danger phase: the path blinks towards the danger colour.
    void PulsePlayerPath();
    // Pays the inventory; the run data counts the earning and, while the run is on, its score.
    void PayCoins(std::int32_t nCoins, bool bTowerDeath);
    void ReportProgress();

    void OnGameGotFirstInputAfterGameStart();
    void OnPlayerSpawned(PlayerCharacterController* spawned);
    void OnPlayerEntersDangerZone(DangerZoneTriggerController* zone);
    void OnPlayerExitsDangerZone(DangerZoneTriggerController* zone);
    void AfterDangerStart(LevelController* levelController);
    void AfterDangerPass(LevelController* levelController);
    void OnEnemyTowerDie(EnemyTowerController* tower);
    void OnMinionHitsTower(EnemyTowerController* tower, MinionCharacterController* minion);
    void OnPlayerShootsTower(PlayerCharacterController* character, EnemyTowerController* tower);

    // Game time at which the current phase of the cycle began.
    double fPhaseStartedAt = 0.0;
    engine::WaitForSeconds wfsDangerInterval;
    engine::WaitForSeconds wfsDangerDuration;
    engine::Connections connections;
    engine::Ref<EventsManager> subscribedHub;
    // Hits land their damage after the hit event in the same frame; the report waits for it.
    bool bProgressStale = false;
    bool bScoreStale = false;
};

}  // namespace Corvane::Game::LevelManagement
