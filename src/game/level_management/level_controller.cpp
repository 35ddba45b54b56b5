/*
 * Carries one level chunk through play. Creation gathers its active paths and towers, start-up
 * connects handlers to the motor and to the level manager's events hub, and the first input starts
 * the danger routine, which flips bIsDanger and raises events on that hub. Hits and tower deaths
 * pay coins and mark progress or score as stale, and the late update raises the stale values.
 * Handlers that touch the player or the path's colour first ask IsThisCurrentLevel, so they do
 * nothing until the manager has assigned this chunk's level asset. A death that leaves no tower
 * standing completes the level.
 */
#include "game/level_management/level_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dmath.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_path.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/modules.h"
#include "game/storage/inventory_manager.h"

#include "game/level_mechanics/character/player_character_controller.h"
#include "game/rules/game_rules.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(LevelController);

using Framework::Utility::Debug;

namespace {

// Gives null unless the path has a renderer that owns the tint slot. The slot is index 2, so a
// renderer with two materials is refused (2 <= 2) and one with three passes; callers may then
// index the material without a check of their own.
engine::MeshRenderer* TintableRenderer(const engine::splines::SplinePath* spline) {
    if (!spline)
        return nullptr;
    auto* renderer = spline->GetComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materialCount() <= LevelController::nPathTintMaterial)
        return nullptr;
    return renderer;
}

// Components of type T on the objects of the hierarchy that are active, depth first, the root
// first. Walked by hand: while a copied chunk is being created its children are not flagged active
// in the hierarchy yet, so the engine's own search would skip them.
template <class T>
void CollectActive(const engine::GameObject* go, std::vector<engine::Ref<T>>& out) {
    // An inactive object cuts off its whole branch, so a child whose own flag is set is still left
    // out below an inactive parent.
    if (!go->activeSelf())
        return;
    // IsA also accepts types derived from T, and the object's own components go in before those of
    // its children. That order is what makes the first path found entry 0.
    for (const auto& c : go->components())
        if (c->GetType().IsA(T::StaticType()))
            out.emplace_back(static_cast<T*>(c.get()));
    for (const auto& child : go->children())
        CollectActive(child.get(), out);
}

}  // namespace

void LevelController::OnCreate() {
    Debug::Log(fmt::format("{} <color='yellow'>LEVEL CONTROLLER</color>", engine::Time::time()),
               gameObject());

    // A search always yields a list here (maybe empty), so the "no array" errors cannot arise.
    aSplines.clear();
    // The order of this list is relied on: entry 0 stands for the player's starting path, so the
    // starting path has to come first in the chunk's hierarchy.
    CollectActive(gameObject(), aSplines);
    Debug::Log(fmt::format("{} LEVEL CONTROLLER aSplines: <color='green'>{}</color>",
                           engine::Time::time(), aSplines.size()));

    listEnemyTowers.clear();
    CollectActive(gameObject(), listEnemyTowers);
    Debug::Log(fmt::format("{} LEVEL CONTROLLER aEnemyTowers: <color='green'>{}</color>",
                           engine::Time::time(), listEnemyTowers.size()));

    // The waits are built once from the authored lengths. CurrentPhaseLength reads the fields
    // live, so changing a field later would alter the reported countdown but not the real wait.
    wfsDangerDuration = engine::WaitForSeconds{fDangerDuration};
    wfsDangerInterval = engine::WaitForSeconds{fDangerInterval};
}

// Without a level manager or hub only the motor connection is made: the danger cycle still runs,
// but it has no hub to raise its events on.
void LevelController::OnStart() {
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance()) {
        connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                            &LevelController::OnGameGotFirstInputAfterGameStart);
    }
    LevelManager* manager = Modules::LevelManager();
    if (EventsManager* hub = manager ? manager->eventsManager.get() : nullptr) {
        // The danger routine raises its events through this reference, so they go to the same hub
        // the handlers below listen to.
        subscribedHub = hub;
        connections.Connect(hub->OnPlayerSpawned, this, &LevelController::OnPlayerSpawned);
        connections.Connect(hub->OnPlayerEntersDangerZone, this,
                            &LevelController::OnPlayerEntersDangerZone);
        connections.Connect(hub->OnPlayerExitsDangerZone, this,
                            &LevelController::OnPlayerExitsDangerZone);
        connections.Connect(hub->AfterDangerStart, this, &LevelController::AfterDangerStart);
        connections.Connect(hub->AfterDangerPass, this, &LevelController::AfterDangerPass);
        connections.Connect(hub->OnEnemyTowerDie, this, &LevelController::OnEnemyTowerDie);
        connections.Connect(hub->OnMinionHitsTower, this, &LevelController::OnMinionHitsTower);
        connections.Connect(hub->OnPlayerShootsTower, this, &LevelController::OnPlayerShootsTower);
    }
    // Every tintable path starts in the safe colour, since the pulse and the tints later touch
    // just the path the player is riding.
    for (const auto& spline : aSplines)
        if (engine::MeshRenderer* renderer = TintableRenderer(spline.get()))
            renderer->material(nPathTintMaterial)->SetColor(colSafePath);
}

// Clearing the hub along with the connections keeps the danger routine from raising further events
// for a disabled chunk.
void LevelController::OnDisable() {
    connections.DisconnectAll();
    subscribedHub = nullptr;
}

// Compares level assets, not chunk objects, so the answer depends on the level field.
// LevelManager::InitLevel fills it right after it finds this controller and before it spawns the
// player.
bool LevelController::IsThisCurrentLevel() const {
    const LevelManager* manager = Modules::LevelManager();
    return manager && manager->GetCurrentLevelChunk() == level.get();
}

void LevelController::SetPlayer(PlayerCharacterController* newPlayer) {
    player = newPlayer;
}

LevelController::PlayerCharacterController* LevelController::GetPlayer() const {
    return player.get();
}

// Asks the follower on each call instead of using entry 0 of aSplines, because the player can move
// to another path during the level. Gives null without a player or a follower.
LevelController::SplineComputer* LevelController::GetPlayerSpline() const {
    // The player's movement rides a follower on the player's object.
    if (PlayerCharacterController* p = player.get())
        if (auto* follower = p->gameObject()->GetComponent<engine::splines::SplineFollower>())
            return follower->GetPath();
    return nullptr;
}

void LevelController::ToggleDangerTimingLoop(bool bStart) {
    // The old routine is stopped before a new one starts; two loops running together would both
    // flip bIsDanger and shift each other's phase start.
    if (crDangerTimerLoop)
        StopRoutine(crDangerTimerLoop);
    if (bStart)
        crDangerTimerLoop = StartRoutine(DangerTimingLoop());
}

float LevelController::SecondsToPhaseChange() const {
    if (!IsDangerCycleRunning())
        return 0.0f;
    // The subtraction is done in double and only the small difference is narrowed, so the
    // countdown stays precise when the game clock has grown large. With a 5 second pause that
    // began at 100.0, a call at 102.0 gives 3. The clamp covers a frame that arrives after the
    // phase was due to end.
    const double elapsed = engine::Time::timeAsDouble() - fPhaseStartedAt;
    return std::max(0.0f, CurrentPhaseLength() - static_cast<float>(elapsed));
}

// Never ends by itself; it runs until its handle is stopped. Each turn is a full pause followed by
// a full danger phase, and the start time is stamped at both so that SecondsToPhaseChange measures
// the phase in progress.
engine::Routine LevelController::DangerTimingLoop() {
    while (true) {
        fPhaseStartedAt = engine::Time::timeAsDouble();
        co_await wfsDangerInterval;
        fPhaseStartedAt = engine::Time::timeAsDouble();
        // The flag is set before the event goes out, so listeners that ask for the state already
        // see danger. The end of the phase keeps the same order.
        bIsDanger = true;
        // The hub is looked up again after each wait, because OnDisable may have cleared it in the
        // meantime.
        if (EventsManager* hub = subscribedHub.get())
            hub->DangerStarted(this);
        co_await wfsDangerDuration;
        bIsDanger = false;
        if (EventsManager* hub = subscribedHub.get())
            hub->DangerPassed(this);
    }
}

std::int32_t LevelController::GetAliveEnemyTowersCount() const {
    const LevelManager* manager = Modules::LevelManager();
    // Without a controller in the manager the count falls back to this chunk's own towers.
    const LevelController* current = manager ? manager->controller.get() : nullptr;
    if (!current)
        current = this;
    std::int32_t nAlive = 0;
    // A tower falls once its damage reaches its health: 9 of 10 is alive, 10 of 10 is not.
    // References to towers that no longer exist are passed over, so they count as fallen.
    for (const auto& ref : current->listEnemyTowers)
        if (const EnemyTowerController* tower = ref.get(); tower && tower->nDamage < tower->nHealth)
            ++nAlive;
    return nAlive;
}

void LevelController::TintPlayerPath(const engine::Color& col) {
    engine::MeshRenderer* renderer = TintableRenderer(GetPlayerSpline());
    if (!renderer)
        return;
    // The renderer is fixed when the tween starts. If the player changes paths during the half
    // second, the tween finishes on the path it began with.
    engine::tween::ColorTo(
        renderer, [renderer] { return renderer->material(nPathTintMaterial)->color(); },
        [renderer](const engine::Color& c) { renderer->material(nPathTintMaterial)->SetColor(c); },
        col, 0.5f);
}

void LevelController::PulsePlayerPath() {
    // During danger the colour belongs to TintPlayerPath, and without a running cycle there is no
    // phase to warn about.
    if (bIsDanger || !IsDangerCycleRunning())
        return;
    // With the default pause of 5 seconds the blinking starts 3.5 seconds into it.
    const float fLeft = SecondsToPhaseChange();
    if (fLeft > fDangerWarnSeconds || !IsThisCurrentLevel())
        return;
    engine::MeshRenderer* renderer = TintableRenderer(GetPlayerSpline());
    if (!renderer)
        return;
    // Three blinks a second, ending on the danger colour's side as the phase begins.
    const float t = 0.5f - 0.5f * engine::dmath::cos(fLeft * 6.2831853f * 3.0f);
    // The blend towards danger swings between 0 and 0.75. With fLeft at 0 the cosine is 1, t is 0
    // and the blend is 0.75; a sixth of a second earlier the cosine is -1, t is 1 and the path
    // shows the plain safe colour.
    renderer->material(nPathTintMaterial)
        ->SetColor(engine::math::LerpColor(colSafePath, colDangerPath, 0.75f * (1.0f - t)));
}

// The inventory is paid whichever chunk the event reached, while the run's counters and score move
// only for the level in play. bTowerDeath picks the source the coins are booked under.
void LevelController::PayCoins(std::int32_t nCoins, bool bTowerDeath) {
    if (Storage::InventoryManager* inventory = Modules::InventoryManager())
        inventory->IncreaseCoinsCount(nCoins);
    const LevelManager* manager = Modules::LevelManager();
    InstanceDatas* run = manager ? manager->datas.get() : nullptr;
    if (!run || !IsThisCurrentLevel())
        return;
    run->IncreaseCoins(nCoins);
    // Wrapping like the run's own counters.
    const auto add = [](std::int32_t& n, std::int32_t d) {
        // Signed overflow is undefined in C++, so the sum is made in unsigned arithmetic, where it
        // wraps, and then converted back.
        n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) +
                                      static_cast<std::uint32_t>(d));
    };
    if (bTowerDeath) {
        add(run->nTowersDown, 1);
        add(run->nCoinsFromTowers, nCoins);
    } else {
        add(run->nCoinsFromHits, nCoins);
    }
    // A finished run keeps the score it was judged by (a lost one is 0).
    if (!run->bIsLevelFinished) {
        run->IncreaseScore(nCoins);
        bScoreStale = true;
    }
}

void LevelController::GetTowerProgress(float& fDestroyed, float& fTotal) const {
    fDestroyed = 0.0f;
    fTotal = 0.0f;
    for (const auto& ref : listEnemyTowers) {
        const EnemyTowerController* tower = ref.get();
        // Skipping towers without health keeps them out of the total and also guarantees a valid
        // range for the clamp below, whose upper bound must not lie under 0.
        if (!tower || tower->nHealth <= 0)
            continue;
        fTotal += static_cast<float>(tower->nHealth);
        // Damage beyond a tower's health is cut off so that it cannot stand in for another tower:
        // 12 of 10 and 5 of 20 give 15 destroyed out of 30.
        fDestroyed += static_cast<float>(std::clamp(tower->nDamage, 0, tower->nHealth));
    }
}

void LevelController::ReportProgress() {
    bProgressStale = false;
    if (!IsThisCurrentLevel())
        return;
    float fDestroyed = 0.0f;
    float fTotal = 0.0f;
    GetTowerProgress(fDestroyed, fTotal);
    // A chunk with no tower health to destroy raises nothing, so listeners never get a range of
    // zero width.
    if (fTotal > 0.0f)
        ChangeLevelProgressValue(0.0f, fTotal, fDestroyed);
}

// Hits only set flags, so several in one frame end in one progress event and one score event
// carrying the final values.
void LevelController::OnLateUpdate() {
    PulsePlayerPath();
    if (bProgressStale)
        ReportProgress();
    if (!bScoreStale)
        return;
    bScoreStale = false;
    const LevelManager* manager = Modules::LevelManager();
    const InstanceDatas* run = manager ? manager->datas.get() : nullptr;
    // Once the run is finished the manager has already raised the closing score, so a leftover
    // flag is dropped here without another event.
    if (run && !run->bIsLevelFinished)
        ChangeScoreValue(run->nScore);
}

// --- handlers ----------------------------------------------------------------------------------

void LevelController::OnGameGotFirstInputAfterGameStart() {
    ToggleDangerTimingLoop(true);
    // The bar and the score start each level from 0 rather than where the last level left them.
    ReportProgress();
    // The score is not raised here; the flag leaves it to the next late update.
    bScoreStale = IsThisCurrentLevel();
}

void LevelController::OnPlayerSpawned(PlayerCharacterController* spawned) {
    if (IsThisCurrentLevel())
        SetPlayer(spawned);
}

void LevelController::OnPlayerEntersDangerZone(DangerZoneTriggerController* /*zone*/) {
    if (IsThisCurrentLevel())
        bIsPlayerInDangerZone = true;
}

void LevelController::OnPlayerExitsDangerZone(DangerZoneTriggerController* /*zone*/) {
    if (IsThisCurrentLevel())
        bIsPlayerInDangerZone = false;
}

void LevelController::AfterDangerStart(LevelController* /*levelController*/) {
    if (IsThisCurrentLevel())
        TintPlayerPath(colDangerPath);
}

void LevelController::AfterDangerPass(LevelController* /*levelController*/) {
    if (IsThisCurrentLevel())
        TintPlayerPath(colSafePath);
}

void LevelController::OnEnemyTowerDie(EnemyTowerController* tower) {
    Debug::Log("<color='orange'>OnEnemyTowerDie</color> CHECK", gameObject());
    if (!tower)
        return;
    // The hub's event can carry any tower, so the death counts only if the tower is in this
    // chunk's own list.
    bool bOwn = false;
    for (const auto& ref : listEnemyTowers)
        if (ref.get() == tower) {
            bOwn = true;
            break;
        }
    if (!bOwn)
        return;
    Debug::Log("<color='green'>OnEnemyTowerDie</color> APPROVED", tower->gameObject());
    // Full before the finish screen comes up.
    ReportProgress();

    if (GetAliveEnemyTowersCount() <= 0) {
        Debug::Log("<color='orange'>OnEnemyTowerDie CompleteLevel</color> CHECK");
        const LevelManager* manager = Modules::LevelManager();
        InstanceDatas* run = manager ? manager->datas.get() : nullptr;
        const std::int32_t nLevel = run ? run->GetCurrentLevel() : 0;
        // A level number above 0 also proves that run is not null, which the dereference further
        // down relies on.
        if (nLevel <= 0)
            return;
        Debug::Log("<color='green'>OnEnemyTowerDie CompleteLevel</color> APPROVED");
        // A death landing after the run ended (a shot still in flight when the level was failed)
        // must not turn the lost run into a won one.
        if (!run->bIsLevelFinished)
            CompleteLevel(nLevel);
    }
    // Paid after the completion step, so if that has marked the run finished, the last tower's
    // coins reach the inventory and the run's counters but no longer its score.
    PayCoins(Rules::kCoinsPerTowerDeath, true);
}

void LevelController::OnMinionHitsTower(EnemyTowerController* /*tower*/,
                                        MinionCharacterController* /*minion*/) {
    bProgressStale = true;
    PayCoins(Rules::kCoinsPerMinionHit, false);
}

void LevelController::OnPlayerShootsTower(PlayerCharacterController* /*character*/,
                                          EnemyTowerController* /*tower*/) {
    bProgressStale = true;
    PayCoins(Rules::kCoinsPerPlayerHit, false);
}

}  // namespace Corvane::Game::LevelManagement
