/*
 * Taps and hub events drive three routines here: shooting, looking for a building underfoot, and
 * sending minions. Handlers mostly set a flag and call a Toggle method, which stops the old
 * routine through its handle before starting another. The routines check the player's paint,
 * movement and the game state for themselves and end when these no longer fit, so a later event
 * has to start them again. Shots, building contacts and pick-ups leave as hub events, while
 * minions are taken from the pool and paid for directly. Both Init and OnStart must have run
 * before taps arrive, in either order.
 */
#include "game/level_mechanics/character/player_interaction_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/utility/debug.h"
#include "framework/utility/input/input_helper.h"
#include "game/events/events_manager.h"
#include "game/events/level_in_play.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/building/upgrade_building_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "game/modules.h"
#include "game/utility/auxiliary/haptics_helper.h"
#include "game/utility/auxiliary/sound_helper.h"
#include "pooling/pooling_manager.h"

// The siblings first: the minion character's inline accessors need them complete.
#include "game/level_mechanics/character/minion_character_controller.h"
#include "game/level_mechanics/character/minion_interaction_controller.h"
#include "game/level_mechanics/character/minion_movement_controller.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(PlayerInteractionController);

// The two foot trails are not required here, which is why SetTrails accepts either of them being
// null.
bool PlayerInteractionController::CheckAuthored(std::string& field, std::string& why) const {
    return RequireReferences(field, why,
                             {{"rigidbody", static_cast<bool>(rigidbody)},
                              {"capsuleCollider", static_cast<bool>(capsuleCollider)}});
}

using Framework::Utility::Debug;

// --- lifecycle ---------------------------------------------------------------------------------

void PlayerInteractionController::OnCreate() {
    // A copy of a live player must not hold (and later stop) its source's routines.
    crMinionSpawnLoop = {};
    crShootingLoop = {};
    crInteractionLoop = {};
    // A start flag or input kept from the source would mislead SubscribeTaps: with subscribedInput
    // still set it returns at once, and the copy would get no taps.
    bIsStarted = false;
    subscribedInput = nullptr;
    // Layer names are resolved once, so that contacts and the per-frame building search compare
    // plain numbers.
    nLayerCollectiblePaint = engine::LayerMask::NameToLayer(strLayerCollectiblePaint);
    nLayerDangerZoneEnter = engine::LayerMask::NameToLayer(strLayerDangerZoneEnter);
    nLayerDangerZoneExit = engine::LayerMask::NameToLayer(strLayerDangerZoneExit);
    nLayerProductionUnit = engine::LayerMask::NameToLayer(strLayerProductionUnit);
    nLayerUpgradeUnit = engine::LayerMask::NameToLayer(strLayerUpgradeUnit);
    nLayerVFXEnemyBullet = engine::LayerMask::NameToLayer(strLayerVFXEnemyBullet);
    lmInteractiveBuildingUnits =
        engine::LayerMask::GetMask({strLayerProductionUnit, strLayerUpgradeUnit});
    lmCollectiblePaint = engine::LayerMask::GetMask({strLayerCollectiblePaint});
    acolInteractiveBuildingUnits.fill(nullptr);
    acolCollectiblePaint.fill(nullptr);
}

// Reached from both SetInitialized and OnStart, so subscribedInput doubles as the guard against
// connecting twice. When the motor or its input helper is missing, nothing is recorded and a later
// call can still connect.
void PlayerInteractionController::SubscribeTaps() {
    if (subscribedInput)
        return;
    Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    if (Framework::Utility::Input::InputHelper* input = motor ? motor->InputHelper() : nullptr) {
        subscribedInput = input;
        connections.Connect(input->OnTapDown, this, &PlayerInteractionController::OnTapDown);
        connections.Connect(input->OnTapUp, this, &PlayerInteractionController::OnTapUp);
    }
}

// If Init comes before OnStart, bIsStarted is still false here and OnStart makes the tap
// subscription. If OnStart came first, it is made here.
void PlayerInteractionController::SetInitialized(bool b) {
    bIsInitialized = b;
    if (b && bIsStarted)
        SubscribeTaps();
}

void PlayerInteractionController::OnStart() {
    bIsStarted = true;
    if (bIsInitialized)
        SubscribeTaps();
    // Hub events do not wait for the owner's setup, unlike the taps, so the handlers below must
    // cope with a null playerCharacterController.
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnPlayerStartedMoving, this,
                            &PlayerInteractionController::OnPlayerStartedMoving);
        connections.Connect(hub->OnPlayerStoppedMoving, this,
                            &PlayerInteractionController::OnPlayerStoppedMoving);
        connections.Connect(hub->OnPlayerEntersDangerZone, this,
                            &PlayerInteractionController::OnPlayerEntersDangerZone);
        connections.Connect(hub->OnPlayerExitsDangerZone, this,
                            &PlayerInteractionController::OnPlayerExitsDangerZone);
        connections.Connect(hub->AfterDangerStart, this,
                            &PlayerInteractionController::AfterDangerStart);
        connections.Connect(hub->AfterDangerPass, this,
                            &PlayerInteractionController::AfterDangerPass);
        connections.Connect(hub->OnPlayerInteractsWithsProductionUnit, this,
                            &PlayerInteractionController::OnPlayerInteractsWithsProductionUnit);
    }
}

// The input reference is cleared together with the connections. Left set, it would make
// SubscribeTaps believe the taps were still connected.
void PlayerInteractionController::OnDisable() {
    connections.DisconnectAll();
    subscribedInput = nullptr;
}

// The owner is stored first because the handlers compare against it and read its paint.
// SetInitialized comes last, as it may connect the taps at once.
void PlayerInteractionController::Init(PlayerCharacterController* character) {
    playerCharacterController = character;
    InitCharacterSetup();
    SetInitialized(true);
}

void PlayerInteractionController::InitCharacterSetup() {
    InitCommonComponents();
    bIsPlayerInDangerZone = false;
    SetTrails(false, false);
}

// The body neither falls nor tips over through physics. Its position is left unconstrained, so it
// can still be moved.
void PlayerInteractionController::InitCommonComponents() {
    if (engine::Rigidbody* body = rigidbody.get()) {
        body->useGravity = false;
        body->constraints = engine::RigidbodyConstraints::FreezeRotation;
    }
}

// --- helpers -----------------------------------------------------------------------------------

bool PlayerInteractionController::IsOwnerMoving() const {
    // A missing owner or movement sibling counts as standing still, so callers that need the owner
    // itself must check it separately.
    const PlayerCharacterController* owner = playerCharacterController.get();
    const PlayerMovementController* movement = owner ? owner->GetMovementController() : nullptr;
    return movement && movement->bIsMoving;
}

void PlayerInteractionController::SetTrails(bool bPaint, bool bRoad) {
    if (engine::ParticleSystem* ps = psFootTrailPaint.get())
        ps->SetEmissionEnabled(bPaint);
    if (engine::ParticleSystem* ps = psFootTrailRoad.get())
        ps->SetEmissionEnabled(bRoad);
}

// Samples the ground once, within 2 units, and switches on exactly one of the two trails. It runs
// when the player starts moving and on leaving a danger zone, not each frame, so the trail does
// not change halfway through a run. The one-element buffer is enough because only "something or
// nothing" matters.
void PlayerInteractionController::UpdateTrailsFromGround() {
    acolCollectiblePaint.fill(nullptr);
    const int n = engine::Physics::OverlapSphere(transform()->position(), 2.0f,
                                                 std::span<engine::Collider*>(acolCollectiblePaint),
                                                 lmCollectiblePaint);
    bIsOverCollectiblePaint = n > 0;
    SetTrails(bIsOverCollectiblePaint, !bIsOverCollectiblePaint);
}

// Restarts the loop or stops it, never leaves it as it was. Three units of paint and no danger
// start it afresh; an empty stack, a missing owner or a running danger stops it.
void PlayerInteractionController::SetShootingFromStack() {
    const PlayerCharacterController* owner = playerCharacterController.get();
    ToggleShootingLoop(owner && owner->nPaintStack > 0 && !bIsDanger);
}

PlayerInteractionController::EnemyTowerController*
PlayerInteractionController::GetRandomEnemyTower() const {
    const LevelManagement::LevelInPlay* level = Modules::LevelInPlay();
    const auto* towers = level ? level->LevelEnemyTowers() : nullptr;
    if (!towers)
        return nullptr;
    // Counted first and picked second, so the choice needs no buffer.
    auto usable = [](const EnemyTowerController* tower) {
        if (!tower || tower->IsDead())
            return false;
        // The squared length is compared, which saves a square root. The limit is about 1e-10, so
        // a tower whose scale vector is shorter than about 0.00001 is skipped even if it is not
        // dead.
        const engine::Vector3 s = tower->transform()->localScale();
        return engine::math::Dot(s, s) >= 9.9999994e-11f;
    };
    int nCount = 0;
    for (const engine::Ref<EnemyTowerController>& ref : *towers)
        if (usable(ref.get()))
            ++nCount;
    if (nCount == 0)
        return nullptr;
    // Example: four towers with the second one dead give nCount 3. With nPick 1, the first tower
    // lowers it to 0, the dead one is passed over without counting, and the third is returned. The
    // decrement sits behind usable() for that reason, and both passes must use the same test.
    int nPick = engine::Random::Range(0, nCount);
    for (const engine::Ref<EnemyTowerController>& ref : *towers)
        if (usable(ref.get()) && nPick-- == 0)
            return ref.get();
    return nullptr;
}

// --- loops -------------------------------------------------------------------------------------

void PlayerInteractionController::ToggleMinionSpawnLoop(bool bStart) {
    // Stopping first keeps a single spawn loop alive. A second one would spend the same paint
    // stack at twice the pace.
    if (crMinionSpawnLoop)
        StopRoutine(crMinionSpawnLoop);
    crMinionSpawnLoop = {};
    if (bStart)
        crMinionSpawnLoop = StartRoutine(MinionSpawnLoop());
}

// Starting while a loop runs replaces it, and the 0.2 s wait begins again. A restart 0.15 s into
// the wait therefore puts the next shot 0.2 s after the restart, not 0.05 s.
void PlayerInteractionController::ToggleShootingLoop(bool bStart) {
    if (crShootingLoop)
        StopRoutine(crShootingLoop);
    crShootingLoop = {};
    if (bStart)
        crShootingLoop = StartRoutine(ShootingLoop());
}

void PlayerInteractionController::ToggleInteractionLoop(bool bStart) {
    if (crInteractionLoop)
        StopRoutine(crInteractionLoop);
    crInteractionLoop = {};
    if (bStart)
        crInteractionLoop = StartRoutine(InteractionLoop());
}

// Announces at most one shot every 0.2 s and leaves spending the paint to the listeners. It ends
// on an empty stack, so paint gained later does not resume fire by itself: a tap, entering a zone
// or a passed danger must start it again.
engine::Routine PlayerInteractionController::ShootingLoop() {
    while (true) {
        // A halt in play only suspends this loop, whereas InteractionLoop ends in the same case.
        while (!Modules::IsGamePlaying())
            co_await engine::NextFrame{};
        PlayerCharacterController* owner = playerCharacterController.get();
        if (!owner || owner->nPaintStack <= 0)
            co_return;
        co_await wfsDotTwoSec;
        // Tested after the wait, since the player may have left the zone or a danger may have
        // begun during those 0.2 s. The loop keeps running through a danger without firing.
        if (bIsPlayerInDangerZone && !bIsDanger)
            if (LevelManagement::EventsManager* hub = Modules::Hub())
                hub->PlayerFiredShot(playerCharacterController.get());
    }
}

// Searches each frame around a standing player until a building is found, then announces it once
// and ends. Standing on the same unit does not announce it again; that takes another tap release.
engine::Routine PlayerInteractionController::InteractionLoop() {
    while (true) {
        // This relies on the movement handling the tap release before this component does. In the
        // opposite order bIsMoving could still be true here and the loop would end without
        // searching.
        if (IsOwnerMoving() || !Modules::IsGamePlaying())
            co_return;
        acolInteractiveBuildingUnits.fill(nullptr);
        const int n = engine::Physics::OverlapSphere(
            transform()->position(), 0.5f,
            std::span<engine::Collider*>(acolInteractiveBuildingUnits), lmInteractiveBuildingUnits);
        // The buffer holds one collider, so with two units in reach just one is considered. If it
        // lacks the expected building component, the search goes on next frame.
        if (n > 0 && acolInteractiveBuildingUnits[0]) {
            engine::GameObject* go = acolInteractiveBuildingUnits[0]->gameObject();
            const int nLayer = go->layer();
            LevelManagement::EventsManager* hub = Modules::Hub();
            if (nLayer == nLayerProductionUnit) {
                if (auto* building = go->GetComponent<Building::MinionBuildingController>()) {
                    Debug::LogFormat("{} PlayerInteractsWithsProductionUnit...",
                                     engine::Time::time());
                    if (hub)
                        hub->PlayerInteractsWithsProductionUnit(building);
                    co_return;
                }
            } else if (nLayer == nLayerUpgradeUnit) {
                if (auto* building = go->GetComponent<Building::UpgradeBuildingController>()) {
                    Debug::LogFormat("{} PlayerInteractsWithsUpgradeUnit...", engine::Time::time());
                    if (hub)
                        hub->PlayerInteractsWithsUpgradeUnit(building);
                    co_return;
                }
            }
        }
        co_await engine::NextFrame{};
    }
}

// Sends one minion per pass for one unit of paint, with a frame and 0.05 s between passes. A stack
// of 3 gives three minions, and the fourth pass ends at the stack check. It also ends when the
// player moves, no usable tower is left or the pool yields nothing.
engine::Routine PlayerInteractionController::MinionSpawnLoop() {
    while (true) {
        while (!Modules::IsGamePlaying())
            co_await engine::NextFrame{};
        EnemyTowerController* tower = GetRandomEnemyTower();
        if (!tower)
            co_return;
        // The tower and the minion are held as references across the waits below, because either
        // object may be gone when the routine resumes. Raw pointers must be fetched again after
        // each co_await.
        const engine::Ref<EnemyTowerController> refTower = tower;
        PlayerCharacterController* owner = playerCharacterController.get();
        if (IsOwnerMoving() || !owner || owner->nPaintStack < 1)
            co_return;
        Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
        engine::GameObject* goMinion = pool ? pool->GetPooledObject(strLayerMinion) : nullptr;
        if (!goMinion)
            co_return;
        auto* minion = goMinion->GetComponent<MinionCharacterController>();
        if (!minion) {
            // The object goes back to the pool before the retry. The frame of waiting keeps a pool
            // that hands out such objects repeatedly from trapping the loop within one frame.
            pool->ReleasePooledObject(goMinion, false);
            co_await engine::NextFrame{};
            continue;
        }
        const engine::Ref<engine::GameObject> refMinion = goMinion;
        const engine::Vector3 r = engine::Random::insideUnitSphere();
        // Each component of r lies between -1 and 1, so x and z run from -1.5 to 3.5; r.x = 0.4
        // gives 2. The spread is centred one unit off the player on both axes, and y stays 0 to
        // land at the player's height.
        const engine::Vector3 v3Offset(1.0f + 2.5f * r.x, 0.0f, 1.0f + 2.5f * r.z);
        goMinion->transform()->SetPosition(transform()->position());
        // A pooled object may come back with the scale of its last use, so it is reset before
        // being shown.
        goMinion->transform()->SetLocalScale(engine::Vector3(1.0f));
        co_await engine::NextFrame{};
        engine::GameObject* go = refMinion.get();
        // The wait above has already given up a frame, so continuing here cannot spin. No paint
        // has been spent yet.
        if (!go)
            continue;
        go->SetActive(true);
        engine::tween::PunchScale(go->transform(), engine::Vector3(0.0f), 1.0f, 10, 1.0f)
            .From(true);
        // One draw per statement: the order of a call's arguments is the compiler's choice.
        const float fJumpPower = engine::Random::Range(2.0f, 4.0f);
        const int iJumps = engine::Random::Range(2, 5);
        engine::tween::Jump(go->transform(), transform()->position() + v3Offset, fJumpPower, iJumps,
                            1.0f);
        co_await wfsDotZeroFiveSec;
        if (engine::GameObject* sent = refMinion.get())
            if (auto* movement = sent->GetComponent<MinionMovementController>())
                if (EnemyTowerController* target = refTower.get())
                    movement->SetTargetTower(target);
        Utility::Auxiliary::HapticsHelper::ShortStrongPulse();
        Utility::Auxiliary::SoundHelper::MinionSent();
        if (PlayerCharacterController* p = playerCharacterController.get()) {
            // Payment comes after sending. With 1 unit left this stores 0, and the next pass ends
            // the loop; a dead player's stack is not touched.
            if (!p->IsDead())
                p->SetPaintStack(std::max(0, p->nPaintStack - 1));
            p->UpdateBodySize(true);
        }
    }
}

// --- contacts, input and events ----------------------------------------------------------------

void PlayerInteractionController::OnTriggerEnter(engine::Collider* other) {
    if (!Modules::IsGamePlaying() || !other)
        return;
    engine::GameObject* go = other->gameObject();
    if (!go || go->layer() != nLayerCollectiblePaint)
        return;
    PlayerCharacterController* owner = playerCharacterController.get();
    // With a capacity of 20, a stack of 19 still picks up and a stack of 20 leaves the paint
    // lying.
    if (!owner || !owner->IsPaintStackCapacityAvailable())
        return;
    auto* collectible = other->GetComponent<Collectible::CollectibleController>();
    if (!collectible || !collectible->IsEnabled())
        return;
    // Listeners of the hub event may destroy the collectible, so it is looked up again before
    // being told that it was grabbed.
    const engine::Ref<Collectible::CollectibleController> ref = collectible;
    if (LevelManagement::EventsManager* hub = Modules::Hub())
        hub->CollectibleGrabbed(collectible);
    if (Collectible::CollectibleController* still = ref.get())
        still->OnCollectibleGrabbed();
}

// OnTriggerEnter tests for this same layer; reacting to another one means changing both places.
std::uint32_t PlayerInteractionController::TriggerLayers() const {
    return engine::LayerMask::GetMask({strLayerCollectiblePaint});
}

// Pressing ends both building-related loops. In a danger zone it also restarts shooting, which
// revives a loop that had ended on an empty stack.
void PlayerInteractionController::OnTapDown() {
    if (bIsPlayerInDangerZone)
        SetShootingFromStack();
    ToggleInteractionLoop(false);
    ToggleMinionSpawnLoop(false);
}

void PlayerInteractionController::OnTapUp() {
    if (bIsPlayerInDangerZone)
        SetShootingFromStack();
    // The spawn loop is not restarted here. It follows only if the search finds a production unit
    // and the hub event comes back to this component.
    ToggleInteractionLoop(true);
}

void PlayerInteractionController::OnPlayerStartedMoving(PlayerCharacterController* character) {
    // The hub event carries the character it concerns, and those of other characters must not
    // switch this player's trails.
    if (character != playerCharacterController.get())
        return;
    UpdateTrailsFromGround();
}

void PlayerInteractionController::OnPlayerStoppedMoving(PlayerCharacterController* character) {
    if (character != playerCharacterController.get())
        return;
    SetTrails(false, false);
}

void PlayerInteractionController::OnPlayerEntersDangerZone(DangerZoneTriggerController* /*zone*/) {
    bIsPlayerInDangerZone = true;
    const PlayerCharacterController* owner = playerCharacterController.get();
    // Started without looking at bIsDanger: during a danger the loop runs but holds its fire, and
    // shooting resumes once the flag clears.
    ToggleShootingLoop(owner && owner->nPaintStack > 0);
    SetTrails(false, true);
    bIsOverCollectiblePaint = false;
}

void PlayerInteractionController::OnPlayerExitsDangerZone(DangerZoneTriggerController* /*zone*/) {
    bIsPlayerInDangerZone = false;
    ToggleShootingLoop(false);
    UpdateTrailsFromGround();
}

void PlayerInteractionController::AfterDangerStart(
    LevelManagement::LevelController* /*levelController*/) {
    if (!Modules::IsGamePlaying()) {
        bIsDanger = false;
        return;
    }
    // Set even outside a danger zone, so that a player who enters later does not fire until the
    // danger has passed.
    bIsDanger = true;
    if (bIsPlayerInDangerZone) {
        if (PlayerCharacterController* owner = playerCharacterController.get())
            owner->ToggleWeapon(false);
        ToggleShootingLoop(false);
    }
}

void PlayerInteractionController::AfterDangerPass(
    LevelManagement::LevelController* /*levelController*/) {
    // Cleared ahead of the checks below; otherwise a danger that passes outside the zone or while
    // play is halted would go on blocking shots.
    bIsDanger = false;
    if (!Modules::IsGamePlaying() || !bIsPlayerInDangerZone)
        return;
    PlayerCharacterController* owner = playerCharacterController.get();
    if (!owner)
        return;
    // The weapon comes back only with paint to fire. On an empty stack it stays away and no loop
    // is started.
    if (owner->nPaintStack > 0) {
        owner->ToggleWeapon(true);
        ToggleShootingLoop(true);
    } else {
        owner->ToggleWeapon(false);
    }
}

void PlayerInteractionController::OnPlayerInteractsWithsProductionUnit(
    MinionBuildingController* /*building*/) {
    ToggleMinionSpawnLoop(true);
}

}  // namespace Corvane::Game::LevelMechanics::Character
