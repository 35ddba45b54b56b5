/*
 * Owns the course of a level: a launch picks a theme and a chunk, and a routine spread over
 * several frames places the chunk, takes its controller, spawns the player and lays the paint
 * pickups. Paths other than the first get their pickups built ahead and kept outside the scene
 * until the player switches to them. Completion and failure close the run data, raise the final
 * score and hand the result to the motor. Upgrade purchases pass through the events hub in two
 * stages, a check and then a payment. The level mechanics read the run and the current controller
 * through the accessors near the end.
 */
#include "game/level_management/level_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/splines/spline_positioner.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/modules.h"
#include "game/storage/inventory_manager.h"

#include "game/level_mechanics/character/player_character_controller.h"
#include "game/rules/game_rules.h"
#include "game/storage/upgrade_keys.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(LevelManager);

using Framework::Utility::Debug;

namespace {

// Distance between two collectibles of a row, world units.
constexpr float kCollectibleStep = 1.4f;
constexpr int kDangerChannel = 1;

// Maps bytes 0 to 255 onto 0 to 1, so 51 becomes 0.2 and 255 exactly 1.
engine::Color ToColor(const Framework::Level::LevelTheme::Color32& c) {
    return engine::Color(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                         static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f);
}

}  // namespace

// What sets one upgrade apart from the others: the key its level is saved under, two log fragments
// and the hub method that announces the purchase. CheckPurchase and ApplyPurchase work from this,
// so the four upgrades share their code.
struct LevelManager::Upgrade {
    const char* strKey;
    const char* strMaxText;
    const char* strShortageText;
    void (EventsManager::*raise)(std::int32_t nLevel, std::int32_t nPrice);
};

// The click and purchase handlers pick their entry by number, 0 to 3, so reordering this table
// means changing both sets of handlers.
const LevelManager::Upgrade LevelManager::kUpgrades[4] = {
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMovementSpeed),
     "Max. PlayerMovementSpeed reached (LV ", " to update lvl of PlayerMovementSpeed to ",
     &EventsManager::PlayerMovementSpeedUpgrade},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerCapacity), "Max. PlayerCapacity reached (LV ",
     " to update lvl of PlayerCapacity to ", &EventsManager::PlayerCapacityUpgrade},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerDamagePower),
     "Max. PlayerDamagePower reached (LV ", " to update lvl of PlayerDamagePower to ",
     &EventsManager::PlayerDamagePowerUpgrade},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMinionPower),
     "Max. PlayerMinionPower reached (LV ", " to update lvl of PlayerMinionPower to ",
     &EventsManager::PlayerMinionPowerUpgrade},
};

// --- creation and subscriptions -------------------------------------------------------------

void LevelManager::OnCreate() {
    Debug::Log("Hello from <color='green'>user</color> Awake");
    if (Framework::Game::Motor* motor = Modules::Motor())
        motor->RegisterModule(this);
    // Before the base subscribes its relays (OnEnable follows at once): it finds the hub here.
    // The run data goes on before this manager's own subscriptions, so its preparation for a
    // launch runs before OnLaunchNewGame.
    eventsManager = gameObject()->AddComponent<EventsManager>();
    datas = gameObject()->AddComponent<InstanceDatas>();
}

void LevelManager::OnStart() {
    // The base goes first, then this manager adds its own handlers on top.
    Super::OnStart();
    Debug::Log("Hello from <color='green'>user</color> Start");
    if (Framework::Game::Motor* motor = Modules::Motor()) {
        connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                            &LevelManager::OnGameGotFirstInputAfterGameStart);
    }
    // The hub carries both stages of a purchase: a button click leads to CheckPurchase, which
    // raises the matching upgrade event, and that event comes back here to ApplyPurchase.
    if (EventsManager* hub = eventsManager.get()) {
        connections.Connect(hub->OnPlayerSwitchedSpline, this,
                            &LevelManager::OnPlayerSwitchedSpline);
        connections.Connect(hub->OnButtonPlayerMovementSpeedUpgradeClick, this,
                            &LevelManager::OnButtonPlayerMovementSpeedUpgradeClick);
        connections.Connect(hub->OnButtonPlayerCapacityUpgradeClick, this,
                            &LevelManager::OnButtonPlayerCapacityUpgradeClick);
        connections.Connect(hub->OnButtonPlayerDamagePowerUpgradeClick, this,
                            &LevelManager::OnButtonPlayerDamagePowerUpgradeClick);
        connections.Connect(hub->OnButtonPlayerMinionPowerUpgradeClick, this,
                            &LevelManager::OnButtonPlayerMinionPowerUpgradeClick);
        connections.Connect(hub->OnPlayerMovementSpeedUpgrade, this,
                            &LevelManager::OnPlayerMovementSpeedUpgrade);
        connections.Connect(hub->OnPlayerCapacityUpgrade, this,
                            &LevelManager::OnPlayerCapacityUpgrade);
        connections.Connect(hub->OnPlayerDamagePowerUpgrade, this,
                            &LevelManager::OnPlayerDamagePowerUpgrade);
        connections.Connect(hub->OnPlayerMinionPowerUpgrade, this,
                            &LevelManager::OnPlayerMinionPowerUpgrade);
    }
}

void LevelManager::OnDisable() {
    Super::OnDisable();  // ends the connections made in OnStart with the relays
}

// --- hooks -------------------------------------------------------------------------------------

void LevelManager::AfterGameInitialize() {
    Super::AfterGameInitialize();
    // The first launch follows directly from initialisation, without waiting for the player; false
    // marks it as not a rematch.
    if (Framework::Game::Motor* motor = Modules::Motor())
        motor->LaunchNewGame(false);
}

void LevelManager::OnLaunchNewGame(bool bIsRematch) {
    Super::OnLaunchNewGame(bIsRematch);
    Debug::Log("<color='green'> USER LevelManager </color> OnLaunchNewGame");
    // Runs after the base has handled the launch. The call returns before the level is complete,
    // because the spawning goes on over the following frames.
    SpawnLevel();
}

void LevelManager::AfterLaunchNewGame(bool bIsRematch) {
    Super::AfterLaunchNewGame(bIsRematch);
    Debug::Log("<color='green'> USER LevelManager </color> AfterLaunchNewGame");
}

void LevelManager::BeforeGameStart() {
    Super::BeforeGameStart();
    Debug::Log("Hello from <color='green'>user</color> LevelManager.BeforeGameStart");
}

void LevelManager::OnGameStart() {
    Super::OnGameStart();
    Debug::Log("Hello from <color='green'>user</color> LevelManager.OnGameStart");
}

void LevelManager::AfterGameStart() {
    Super::AfterGameStart();
    Debug::Log("Hello from <color='green'>user</color> LevelManager.AfterGameStart");
}

void LevelManager::OnGameFinish(bool bWin) {
    Super::OnGameFinish(bWin);
    Debug::Log("Hello from <color='green'>user</color> OnGameFinish");
}

// Closes a won run in a fixed order: mark it finished, raise the score, save the earnings, then
// tell the motor. Without run data there is nothing to close and the motor is not told.
void LevelManager::OnLevelComplete(std::int32_t nLevel) {
    Super::OnLevelComplete(nLevel);
    InstanceDatas* run = datas.get();
    if (!run)
        return;
    // Set first because LevelController reads this flag: from here on coins no longer add to the
    // score and its late update raises no more score events.
    run->bIsLevelFinished = true;
    // A score still waiting for the controller's late update would now be dropped, so the final
    // value is raised here.
    if (EventsManager* hub = eventsManager.get())
        hub->ChangeScoreValue(run->nScore);
    // Saved before the motor ends the game, so whatever reacts to the finish finds the earnings
    // already stored.
    run->SaveEarningsOfCurrentInstance();
    if (Framework::Game::Motor* motor = Modules::Motor())
        motor->FinishGame(true);
}

void LevelManager::OnLevelFail(std::int32_t nLevel) {
    Super::OnLevelFail(nLevel);
    InstanceDatas* run = datas.get();
    if (!run)
        return;
    run->bIsLevelFinished = true;
    // A lost run is worth nothing: the score is zeroed in the data as well as in the event, and
    // unlike a win no earnings are saved here.
    run->nScore = 0;
    if (EventsManager* hub = eventsManager.get())
        hub->ChangeScoreValue(0);
    if (Framework::Game::Motor* motor = Modules::Motor())
        motor->FinishGame(false);
}

void LevelManager::OnGameGotFirstInputAfterGameStart() {
    Debug::Log("Hello from <color='green'>user</color> OnGameGotFirstInputAfterGameStart");
    EventsManager* hub = eventsManager.get();
    InstanceDatas* run = datas.get();
    // The level counts as started at the first input, not when the chunk appears, and it is
    // announced under its number, not its place in the list.
    if (hub && run)
        hub->StartLevel(run->GetCurrentLevel());
}

// --- level spawn -------------------------------------------------------------------------------

void LevelManager::SpawnLevel() {
    // Stays false until the last step of InitLevel, so a spawn that stops early never reports the
    // level as laid.
    bLevelLaid = false;
    // The rows own their unused clones, so clearing them also destroys what the previous level
    // prepared and did not use.
    aPaintRows.rows.clear();
    SetRandomLevelTheme();
    StartRoutine(InitLevel());
}

// Builds the level in four steps with a frame between them, which spreads the work and lets each
// step's objects settle before the next uses them. Things held across a wait are kept as
// references and looked up again, since they may be gone by then. A step that lacks what it needs
// ends the routine.
engine::Routine LevelManager::InitLevel() {
    // Step 1, in the launch's frame: the chunk for the level number.
    InstanceDatas* run = datas.get();
    if (!run)
        co_return;
    const auto n = static_cast<std::int32_t>(listLevels.size());
    // Level numbers count from 1 and the list from 0. With five entries, level 3 takes index 2,
    // while level 6 fails the test 5 < 5 and draws an index from 1 upwards.
    const std::int32_t nLevel = run->GetCurrentLevel();
    // Levels past the list replay a random entry, never the first (the tutorial-like opener).
    const std::int32_t index = nLevel - 1 < n ? nLevel - 1 : engine::Random::Range(1, n);
    // Catches a level number below 1, a draw outside the list and an empty entry before anything
    // is indexed or changed.
    if (index < 0 || index >= n || !listLevels[static_cast<std::size_t>(index)]) {
        Debug::LogError(
            fmt::format("LEVEL-INIT: no level chunk for level {} (list of {})", nLevel, n),
            gameObject());
        co_return;
    }
    run->SetCurrentLevelChunkIndex(index);
    engine::Ref<LevelDataSO> level = listLevels[static_cast<std::size_t>(index)];
    // From this moment IsThisCurrentLevel compares against the new asset, so a chunk spawned from
    // a different one stops reacting to player and danger events.
    ldCurrentLevelChunk = level;

    // Step 2: the chunk, at the origin, under the platform holder.
    co_await engine::NextFrame{};
    engine::Engine* eng = gameObject()->engine();
    engine::Transform* prefab = level ? level->trLevelChunkPrefab.get() : nullptr;
    if (!eng || !prefab) {
        Debug::LogError("LEVEL-INIT: level chunk asset has no chunk template", gameObject());
        co_return;
    }
    engine::GameObject* goChunk =
        eng->Instantiate(*prefab->gameObject(), engine::Vector3(0.0f), engine::math::Identity());
    // The plain pointer is not used after the next wait; the chunk is fetched again from this
    // reference, which tells whether it still exists.
    engine::Ref<engine::GameObject> chunk = goChunk;
    goChunk->transform()->SetPositionAndRotation(engine::Vector3(0.0f), engine::math::Identity());
    goChunk->transform()->SetParent(trLevelPlatformHolder.get());

    // Step 3: announce it and take its controller.
    co_await engine::NextFrame{};
    // Raised before the controller is taken, so listeners cannot yet count on the manager's
    // controller being the new one.
    if (EventsManager* hub = eventsManager.get())
        hub->LevelSpawned(level.get());
    goChunk = chunk.get();
    LevelController* ctrl = goChunk ? goChunk->GetComponent<LevelController>() : nullptr;
    // Assigned even when null, so that the accessors for the mechanics report no controller
    // instead of one from an earlier level.
    controller = ctrl;
    if (!ctrl) {
        Debug::LogError(
            fmt::format("{} <color='red'>LEVEL CONTROLLER null! : </color>{}", engine::Time::time(),
                        goChunk ? goChunk->name() : std::string()),
            gameObject());
        co_return;
    }
    // Has to come before InitPlayer. The spawn event reaches the controller's OnPlayerSpawned,
    // which accepts the player only if this asset matches the level in play.
    ctrl->level = level;

    // Step 4: the player, then the paint.
    co_await engine::NextFrame{};
    InitPlayer();
    if ((goChunk = chunk.get()))
        SpawnCollectibles(goChunk->transform());
    // Counts what is in the scene, so it has to follow the player, the first row of pickups and
    // the prepared clones.
    ReservePhysics();
    bLevelLaid = true;
}

// Picks the level's colours and writes them into the shared ground, road and skybox materials and
// the fog. A missing colour is logged and its part left as it was, while the other parts are still
// applied.
void LevelManager::SetRandomLevelTheme() {
    if (aLevelThemes.empty())
        return;
    const auto nThemes = static_cast<std::int32_t>(aLevelThemes.size());
    std::int32_t i = engine::Random::Range(0, nThemes);
    // Level 1 gets the first theme whatever the draw gave.
    if (InstanceDatas* run = datas.get(); run && run->GetCurrentLevel() == 1)
        i = 0;
    // The bound check falls back to the first theme if the draw should land on the end of the
    // list.
    const Framework::Level::LevelTheme& theme =
        i < nThemes ? aLevelThemes[static_cast<std::size_t>(i)] : aLevelThemes[0];
    if (InstanceDatas* run = datas.get())
        run->levelTheme = theme;

    // Authored themes must hold enough colours; a short one is reported, not read past.
    const bool bHasSky = static_cast<std::size_t>(i) < theme.acolSkyColors.size();
    // The theme's own index also picks its sky colour, so theme 2 needs at least three entries in
    // its sky list.
    if (!bHasSky)
        Debug::LogError(fmt::format("LEVEL-THEME: theme {} has {} sky colours, needs more than {}",
                                    i, theme.acolSkyColors.size(), i),
                        gameObject());

    const auto nGround = static_cast<std::int32_t>(theme.acolGroundColors.size());
    const std::int32_t g = engine::Random::Range(0, nGround);
    // One index g serves both ground and road, so the two lists are matched pairs. With no ground
    // colours the test fails for g = 0, and the roads are left alone too.
    if (g < nGround) {
        const engine::Color ground = ToColor(theme.acolGroundColors[static_cast<std::size_t>(g)]);
        for (const auto& mat : amatGroundMaterials)
            if (mat)
                mat->material()->SetColor(engine::Material::kColor, ground);
        if (!amatRoadMaterials.empty()) {
            if (static_cast<std::size_t>(g) < theme.acolRoadColors.size()) {
                const engine::Color road =
                    ToColor(theme.acolRoadColors[static_cast<std::size_t>(g)]);
                for (const auto& mat : amatRoadMaterials)
                    if (mat)
                        mat->material()->SetColor(engine::Material::kColor, road);
            } else {
                Debug::LogError(fmt::format("LEVEL-THEME: theme {} has no road colour {}", i, g),
                                gameObject());
            }
        }
    } else {
        Debug::LogError(fmt::format("LEVEL-THEME: theme {} has no ground colours", i),
                        gameObject());
    }

    // The missing sky ends the function only here, after ground and roads have had their colours.
    if (!bHasSky)
        return;
    const engine::Color sky = ToColor(theme.acolSkyColors[static_cast<std::size_t>(i)]);
    if (matSkybox)
        matSkybox->material()->SetColor(engine::Material::kTintColor, sky);
    // The fog takes the sky's colour, so distant geometry fades into the background.
    engine::RenderSettings::Current().fogColor = sky;
}

void LevelManager::SpawnCollectibles(engine::Transform* trLevelChunk) {
    // The first path found in the chunk is taken as the one the player starts on.
    SplineComputer* spline =
        trLevelChunk ? trLevelChunk->gameObject()->GetComponentInChildren<SplineComputer>()
                     : nullptr;
    if (!spline) {
        Debug::LogError("NO SPLINE COMPUTER IN LEVEL CHUNK!", gameObject());
        return;
    }
    // The first row is laid at full size straight away, as the level is only now appearing. The
    // same path is then passed to PrepareRows so that no spare row is built for it.
    LayCollectibles(spline, false);
    PrepareRows(trLevelChunk, spline);
}

template <class F>
void LevelManager::ForEachRowFraction(SplineComputer* spline, F&& fn) {
    // Channel 1 is the danger stretch; a path without one has nothing to leave out.
    double clipFrom = 1.0;
    // From 1 to 0 is an empty range, so without a danger channel the test in the loop below can
    // never leave a position out.
    double clipTo = 0.0;
    if (auto* mesh = spline->GetComponent<engine::splines::SplineMeshGenerator>())
        if (const engine::splines::SplineMeshChannel* ch = mesh->GetChannel(kDangerChannel)) {
            clipFrom = ch->clipFrom;
            clipTo = ch->clipTo;
        }
    // 32-bit stepping on purpose: the row's positions are those of float arithmetic.
    const auto len = static_cast<float>(spline->CalculateLength(0.0, 1.0));
    // On a path 5 units long the steps fall at 0, 1.4, 2.8 and 4.2, giving the fractions 0, 0.28,
    // 0.56 and 0.84; a danger stretch from 0.5 to 0.6 drops the third. A path of length 0 never
    // enters the loop, so the division is never by zero.
    for (float d = 0.0f; d < len; d += kCollectibleStep) {
        const auto f = static_cast<double>(d / len);
        if (clipFrom <= f && f <= clipTo)
            continue;
        // The callback can end the row early by returning false.
        if (!fn(f))
            return;
    }
}

// Builds the pickups for every other path while the level loads, so that a switch at a junction
// has only to move finished objects into the scene.
void LevelManager::PrepareRows(engine::Transform* trLevelChunk, SplineComputer* laid) {
    engine::Transform* prefab = trCollectiblePaintPrefab.get();
    if (!prefab)
        return;
    std::vector<SplineComputer*> paths;
    trLevelChunk->gameObject()->GetComponentsInChildren(paths);
    std::vector<engine::Renderer*> renderers;
    for (SplineComputer* path : paths) {
        if (path == laid)
            continue;
        PaintRow& row = aPaintRows.rows.emplace_back();
        row.path = path;
        // Uses the same walk as LayCollectibles, so a row holds as many clones as that path will
        // ask for. The fraction is ignored here because a clone gets its position when it is laid.
        ForEachRowFraction(path, [&](double) {
            std::unique_ptr<engine::GameObject> clone =
                engine::Engine::Clone(*prefab->gameObject());
            // LayCollectibles fetches this component without a null check, so both ways of
            // obtaining a pickup, here and in TakePickup, must add it.
            clone->AddComponent<engine::splines::SplinePositioner>();
            renderers.clear();
            // The buffer is shared by all clones to save allocations and has to be cleared before
            // each search.
            clone->GetComponentsInChildren(renderers, true);
            for (engine::Renderer* r : renderers)
                r->EnsureMaterials();
            row.clones.push_back(std::move(clone));
            return true;
        });
        // Room for the whole row is set aside now, since laying it later attaches each pickup to
        // this path's object.
        path->gameObject()->ReserveChildren(row.clones.size());
    }
}

namespace {

// Objects with physics under `go` (itself included, inactive ones too) and their colliders.
void CountPhysics(const engine::GameObject& go, std::size_t& objects, std::size_t& colliders) {
    // An object is counted once however many colliders it has: two colliders and no rigidbody add
    // 1 to objects and 2 to colliders. A rigidbody without a collider of its own still adds an
    // object. Both totals add to what the caller passes in, so several trees can share them.
    std::size_t own = 0;
    for (const auto& c : go.components())
        if (c->GetType().IsA(engine::Collider::StaticType()))
            ++own;
    if (own > 0 || go.GetComponent<engine::Rigidbody>())
        ++objects;
    colliders += own;
    for (const auto& child : go.children())
        CountPhysics(*child, objects, colliders);
}

// Counts the object's own components and those of its whole subtree, inactive children included.
std::size_t CountComponents(const engine::GameObject& go) {
    std::size_t n = go.components().size();
    for (const auto& child : go.children())
        n += CountComponents(*child);
    return n;
}

}  // namespace

void LevelManager::ReservePhysics() {
    engine::Engine* eng = gameObject()->engine();
    if (!eng)
        return;
    // Everything the level holds may be in the world at once: what is in the scene (pooled
    // objects waiting inactive among it) and the prepared rows of paint.
    std::size_t objects = 0;
    std::size_t colliders = 0;
    for (const auto& root : eng->roots())
        CountPhysics(*root, objects, colliders);
    // Scene objects count towards physics alone; the component total covers just the clones, which
    // have not entered the scene yet.
    std::size_t prepared = 0;
    for (const PaintRow& row : aPaintRows.rows)
        for (const auto& clone : row.clones) {
            CountPhysics(*clone, objects, colliders);
            prepared += CountComponents(*clone);
        }
    engine::PhysicsWorld::Of(*eng).Reserve(objects, colliders);
    // The prepared rows' components are created and started when a junction enters them.
    eng->ReserveComponents(prepared);
}

// Hands out a prepared pickup for this path, or builds one when the path has no row or its row is
// used up. The starting path always takes the second way, and so does a path visited again after
// its row was spent. The result is in the scene either way.
engine::GameObject* LevelManager::TakePickup(engine::Engine& eng, const engine::GameObject& prefab,
                                             SplineComputer* path) {
    for (PaintRow& row : aPaintRows.rows) {
        if (row.path.get() != path || row.clones.empty())
            continue;
        // Clones in a row are interchangeable, so taking the last one is enough and shifts no
        // others. Ownership passes to the engine with the move.
        std::unique_ptr<engine::GameObject> clone = std::move(row.clones.back());
        row.clones.pop_back();
        return eng.AddToScene(std::move(clone));
    }
    engine::GameObject* go = eng.Instantiate(prefab);
    go->AddComponent<engine::splines::SplinePositioner>();
    return go;
}

void LevelManager::OnPlayerSwitchedSpline(PlayerCharacterController* /*player*/,
                                          SplineComputer* /*splineFrom*/,
                                          SplineComputer* splineTo) {
    if (!splineTo) {
        Debug::LogError("TO SPLINE COMPUTER NOT FOUND!", gameObject());
        return;
    }
    LayCollectibles(splineTo, true);
}

// Places one row of pickups along a path. With bGrow they swell from nothing, as for a path the
// player has just joined; otherwise they appear at their final size. Size and turn are drawn anew
// for each pickup.
void LevelManager::LayCollectibles(SplineComputer* spline, bool bGrow) {
    engine::Engine* eng = gameObject()->engine();
    engine::Transform* prefab = trCollectiblePaintPrefab.get();
    if (!eng || !prefab)
        return;
    // Adding objects to the scene may run other code, so the path is held by reference and checked
    // again, together with the prefab, before each pickup; if either is gone the rest of the row
    // is dropped.
    engine::Ref<SplineComputer> path = spline;
    ForEachRowFraction(spline, [&](double f) {
        SplineComputer* target = path.get();
        if (!target || !(prefab = trCollectiblePaintPrefab.get()))
            return false;
        engine::GameObject* go = TakePickup(*eng, *prefab->gameObject(), target);
        engine::Transform* tr = go->transform();
        // Both branches end at a scale between 0.8 and 1; growing only changes how it is reached.
        if (bGrow) {
            tr->SetLocalScale(engine::Vector3(0.0f));
            engine::tween::Scale(tr, engine::Random::Range(0.8f, 1.0f), 1.0f);
        } else {
            tr->SetLocalScale(engine::Vector3(engine::Random::Range(0.8f, 1.0f)));
        }
        auto* positioner = go->GetComponent<engine::splines::SplinePositioner>();
        positioner->SetPath(target);
        positioner->SetFraction(f);
        positioner->SetRotationOffset(
            engine::Vector3(0.0f, engine::Random::Range(0.0f, 45.0f), 0.0f));
        // Parenting to the path ties the pickups to the chunk, so they move and go with it.
        tr->SetParent(target->transform());
        return true;
    });
}

// Puts the player under the platform holder with the prefab's own local pose and then announces
// it. The manager does not store the player: the chunk's controller picks it up from the event.
void LevelManager::InitPlayer() {
    engine::Engine* eng = gameObject()->engine();
    engine::GameObject* prefab = ccPlayerPrefab.get();
    if (!eng || !prefab)
        return;
    const engine::Transform* trPrefab = prefab->transform();
    engine::GameObject* go =
        eng->Instantiate(*prefab, trPrefab->localPosition(), trPrefab->localRotation());
    go->transform()->SetParent(trLevelPlatformHolder.get(), true);
    PlayerCharacterController* player = go->GetComponent<PlayerCharacterController>();
    if (EventsManager* hub = eventsManager.get())
        hub->PlayerSpawned(player);
}

// Reports the first authoring mistake through field and why. Entries are named by list index, so
// the asset for level 3 shows up as listLevels[2].
bool LevelManager::CheckAuthored(std::string& field, std::string& why) const {
    field = "listLevels";
    if (listLevels.empty()) {
        why = "the list of levels is empty; the game needs at least one level";
        return false;
    }
    for (std::size_t i = 0; i < listLevels.size(); ++i) {
        if (!listLevels[i]) {
            field = "listLevels[" + std::to_string(i) + "]";
            why = "expected a level data asset, got null";
            return false;
        }
    }
    // Without these two the spawn would go quiet: InitPlayer and LayCollectibles simply return
    // when their prefab is missing.
    return RequireReferences(
        field, why,
        {{"ccPlayerPrefab", static_cast<bool>(ccPlayerPrefab)},
         {"trCollectiblePaintPrefab", static_cast<bool>(trCollectiblePaintPrefab)}});
}

// --- purchases ---------------------------------------------------------------------------------

void LevelManager::CheckPurchase(const Upgrade& upgrade) {
    // An upgrade never bought has no saved level and counts as the first one. The price follows
    // the level held now, not the one being bought.
    const std::int32_t nLevel =
        engine::PlayerPrefs::GetInt(upgrade.strKey, Rules::kFirstUpgradeLevel);
    const std::int32_t nPrice = Rules::UpgradePrice(nLevel);
    // The top level is tested before the coins, so a maxed upgrade is reported as such even when
    // the player could not pay.
    if (nLevel >= Rules::kMaxUpgradeLevel) {
        Debug::Log(fmt::format("{}{}) ", upgrade.strMaxText, Rules::kMaxUpgradeLevel),
                   gameObject());
        return;
    }
    Storage::InventoryManager* inventory = Modules::InventoryManager();
    if (!inventory)
        return;
    const std::int32_t nCoins = inventory->GetCoinsCount();
    // Nothing is deducted here. The event carries the new level and its price, for example level 3
    // at the price read for level 2, and the payment is made by the handler that receives it.
    if (inventory->HasEnoughCoins(nPrice)) {
        if (EventsManager* hub = eventsManager.get())
            (hub->*upgrade.raise)(nLevel + 1, nPrice);
        return;
    }
    Debug::Log(fmt::format("Not enough money {}  /  {}{}{}", nPrice, nCoins,
                           upgrade.strShortageText, nLevel + 1),
               gameObject());
}

// Trusts its arguments: the balance and the level limit were checked in CheckPurchase, so raising
// an upgrade event from elsewhere would skip both checks. The batch lives to the end of the
// function and so spans both writes.
void LevelManager::ApplyPurchase(const Upgrade& upgrade, std::int32_t nLevel, std::int32_t nPrice) {
    // Coins and level are one commit: a kill between them must not take the coins alone.
    engine::Prefs::Batch batch(engine::PlayerPrefs::Store());
    if (Storage::InventoryManager* inventory = Modules::InventoryManager())
        inventory->DecreaseCoinsCount(nPrice);
    engine::PlayerPrefs::SetInt(upgrade.strKey, nLevel);
}

// The button handlers from here on run the check, and the upgrade handlers after them make the
// payment; each pair has to use the same table index.
void LevelManager::OnButtonPlayerMovementSpeedUpgradeClick() {
    CheckPurchase(kUpgrades[0]);
}
void LevelManager::OnButtonPlayerCapacityUpgradeClick() {
    CheckPurchase(kUpgrades[1]);
}
void LevelManager::OnButtonPlayerDamagePowerUpgradeClick() {
    CheckPurchase(kUpgrades[2]);
}
void LevelManager::OnButtonPlayerMinionPowerUpgradeClick() {
    CheckPurchase(kUpgrades[3]);
}
void LevelManager::OnPlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    ApplyPurchase(kUpgrades[0], nLevel, nPrice);
}
void LevelManager::OnPlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    ApplyPurchase(kUpgrades[1], nLevel, nPrice);
}
void LevelManager::OnPlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    ApplyPurchase(kUpgrades[2], nLevel, nPrice);
}
void LevelManager::OnPlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice) {
    ApplyPurchase(kUpgrades[3], nLevel, nPrice);
}

// --- the level in play ------------------------------------------------------------------------

Framework::Level::InstanceDatas* LevelManager::RunData() const {
    return datas.get();
}

// The pointer leads into the controller itself, so it is valid only while that controller lives.
// Callers should ask again instead of keeping it across levels; the same goes for the towers and
// paths below.
const engine::Ref<LevelManager::PlayerCharacterController>* LevelManager::LevelPlayer() const {
    const LevelController* ctrl = controller.get();
    return ctrl ? &ctrl->player : nullptr;
}

const std::vector<engine::Ref<LevelManager::EnemyTowerController>>* LevelManager::LevelEnemyTowers()
    const {
    const LevelController* ctrl = controller.get();
    return ctrl ? &ctrl->listEnemyTowers : nullptr;
}

const std::vector<engine::Ref<LevelManager::SplineComputer>>* LevelManager::LevelSplines() const {
    const LevelController* ctrl = controller.get();
    return ctrl ? &ctrl->aSplines : nullptr;
}

void LevelManager::SetLevelPlayer(PlayerCharacterController* player) {
    // Without a controller the player is dropped, not remembered for a later one.
    if (LevelController* ctrl = controller.get())
        ctrl->SetPlayer(player);
}

// --- save data ---------------------------------------------------------------------------------

std::int32_t LevelManager::GetLevelNumber(const LevelDataSO* level) const {
    // Numbers start at 1, so the first entry gives 1; null or an asset not in the list gives -1.
    // If an asset is listed twice, the first place wins.
    for (std::size_t i = 0; i < listLevels.size(); ++i)
        if (level && listLevels[i].get() == level)
            return static_cast<std::int32_t>(i) + 1;
    return -1;
}

bool LevelManager::IsLevelSaveDataExists(const LevelDataSO* level) const {
    Debug::Log("LEVEL-INIT: IsLevelSaveDataExists invoked");
    if (!level)
        return false;
    const std::string strKey = level->name() + "_save";
    // The key is the asset's name plus a suffix, so an asset named Level1 uses Level1_save, and
    // renaming an asset detaches it from its saved data. A key that holds an empty text counts as
    // no save.
    return engine::PlayerPrefs::HasKey(strKey) && !engine::PlayerPrefs::GetString(strKey).empty();
}

bool LevelManager::LoadLevelSaveData(const LevelDataSO* level, engine::Transform* /*trChunk*/) {
    Debug::Log("LEVEL-INIT: LoadLevelSaveData invoked");
    // Also covers a null level, for which the check reports no save.
    if (!IsLevelSaveDataExists(level))
        return false;
    LoadLevelMetaData(level);
    return true;
}

void LevelManager::LoadLevelMetaData(const LevelDataSO* level) {
    // The meta-data asset is carried, not stored: the key is formed and nothing is read.
    if (level) {
        [[maybe_unused]] const std::string strKey = level->name() + "_meta";
    }
}

void LevelManager::SaveLevelMetaData(const LevelDataSO* level) {
    if (level) {
        [[maybe_unused]] const std::string strKey = level->name() + "_meta";
    }
}

void LevelManager::SaveLevelsProgression() {
    Debug::Log("LEVEL-INIT: SaveLevelsProgression invoked");
    for (const auto& level : listLevels)
        if (level) {
            [[maybe_unused]] const std::string strKey = level->name() + "_save";
        }
}

}  // namespace Corvane::Game::LevelManagement
