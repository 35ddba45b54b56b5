/*
 * Keeps the player's stats and turns level events into changes of paint, body size, weapon and
 * level outcome. Start connects the handlers, then wires the sibling components and resets the
 * stats. Paint and capacity changes are clamped at zero and passed on through the events hub,
 * while death, or a hit taken without paint, leads to RequestFailLevel. A fired shot spends one
 * paint and sends a pooled bullet to the nearest living tower; its landing starts a routine that
 * reports the hit and then applies the damage. The hub, run data and pool are looked up at each
 * use and may be null.
 */
#include "game/level_mechanics/character/player_character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/level/instance_datas.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/events/level_in_play.h"
#include "game/level_mechanics/building/enemy_tower_controller.h"
#include "game/level_mechanics/character/player_interaction_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/level_mechanics/collectible/collectible_controller.h"
#include "game/modules.h"
#include "pooling/pooling_manager.h"

#include "game/level_mechanics/character/player_animations_controller.h"
#include "game/rules/game_rules.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(PlayerCharacterController);

// Reports which of the two weapon transforms is unset. The code below still tests both before
// using them.
bool PlayerCharacterController::CheckAuthored(std::string& field, std::string& why) const {
    return RequireReferences(field, why,
                             {{"trWeapon", static_cast<bool>(trWeapon)},
                              {"trWeaponMuzzle", static_cast<bool>(trWeaponMuzzle)}});
}

using Framework::Utility::Debug;

namespace {

// Null when no level is in play, so callers test the result before reading it.
Framework::Level::InstanceDatas* RunData() {
    const LevelManagement::LevelInPlay* level = Modules::LevelInPlay();
    return level ? level->RunData() : nullptr;
}

// Hue in [0, 1), saturation and value in [0, 1] of an RGB colour.
void RgbToHsv(const engine::Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    // Black has a maximum of 0; giving it saturation 0 avoids the division.
    s = mx > 0.0f ? d / mx : 0.0f;
    // A grey has three equal channels and no hue, so it leaves before the divisions by d.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    // The largest channel picks the part of the colour circle, and the difference of the other two
    // gives the place within it, in sixths. For (1, 0, 0.5) red is largest and h is -0.5, which
    // becomes -0.083 after the division by 6 and 0.917 after the wrap below.
    if (mx == c.r)
        h = (c.g - c.b) / d;
    else if (mx == c.g)
        h = 2.0f + (c.b - c.r) / d;
    else
        h = 4.0f + (c.r - c.g) / d;
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
}

// Values above 1 stay as they are (high dynamic range allowed); alpha is 1.
engine::Color HsvToRgb(float h, float s, float v) {
    if (s <= 0.0f)
        return engine::Color(v, v, v, 1.0f);
    // Subtracting the floor wraps any hue into one turn. For a tiny negative hue the float result
    // can round to exactly 1, making h6 equal to 6; the remainder below brings that back to sector
    // 0.
    const float h6 = (h - std::floor(h)) * 6.0f;
    const int i = static_cast<int>(h6) % 6;
    const float f = h6 - std::floor(h6);
    // Within a sector one channel stays at v and one at the low value p, while the third moves
    // between them: q falls as f grows and t rises. Hue 0.083, saturation 0.5 and value 1 give
    // sector 0, f 0.5, p 0.5 and t 0.75, so the colour is (1, 0.75, 0.5).
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return engine::Color(v, t, p, 1.0f);
        case 1:
            return engine::Color(q, v, p, 1.0f);
        case 2:
            return engine::Color(p, v, t, 1.0f);
        case 3:
            return engine::Color(p, q, v, 1.0f);
        case 4:
            return engine::Color(t, p, v, 1.0f);
        default:
            return engine::Color(v, p, q, 1.0f);
    }
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void PlayerCharacterController::OnCreate() {
    wfsQuarterSec = engine::WaitForSeconds{0.25f};
}

void PlayerCharacterController::OnStart() {
    // When the start input is already recorded, the player is activated here and does not depend
    // on the event connected below.
    if (const Framework::Level::InstanceDatas* datas = RunData())
        if (datas->bIsGameGotStartInput)
            fActivationTime = engine::Time::time();
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance()) {
        connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                            &PlayerCharacterController::OnGameGotFirstInputAfterGameStart);
    }
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->AfterLevelComplete, this,
                            &PlayerCharacterController::AfterLevelComplete);
        connections.Connect(hub->AfterLevelFail, this, &PlayerCharacterController::AfterLevelFail);
        connections.Connect(hub->OnCollectibleGrabbed, this,
                            &PlayerCharacterController::OnCollectibleGrabbed);
        connections.Connect(hub->OnPlayerEntersDangerZone, this,
                            &PlayerCharacterController::OnPlayerEntersDangerZone);
        connections.Connect(hub->OnPlayerExitsDangerZone, this,
                            &PlayerCharacterController::OnPlayerExitsDangerZone);
        connections.Connect(hub->AfterDangerStart, this,
                            &PlayerCharacterController::AfterDangerStart);
        connections.Connect(hub->AfterDangerPass, this,
                            &PlayerCharacterController::AfterDangerPass);
        connections.Connect(hub->OnPlayerFiredShot, this,
                            &PlayerCharacterController::OnPlayerFiredShot);
        connections.Connect(hub->OnPlayerGotDamageAtPoint, this,
                            &PlayerCharacterController::OnPlayerGotDamageAtPoint);
        connections.Connect(hub->OnPlayerCapacityUpgrade, this,
                            &PlayerCharacterController::OnPlayerCapacityUpgrade);
    }
    InitCharacter();
}

void PlayerCharacterController::OnDisable() {
    // Ends the subscriptions made in OnStart, so hub and motor events no longer reach a disabled
    // player.
    connections.DisconnectAll();
    fActivationTime = -1.0f;
}

void PlayerCharacterController::InitCharacter() {
    skinnedMeshRenderer = GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // Must be read while the material shows its own colour, because UpdateBodySize fades back to
    // colNormal after each flash. Without a body or material colNormal keeps the value it had.
    if (engine::SkinnedMeshRenderer* body = skinnedMeshRenderer.get())
        if (engine::Material* mat = body->material())
            colNormal = mat->color();
    RgbToHsv(colNormal, fH, fS, fV);
    // Halving the saturation gives a paler tint of the same hue and value: a body of (1, 0.5, 0)
    // is highlighted with (1, 0.75, 0.5).
    fS *= 0.5f;
    colHighlight = HsvToRgb(fH, fS, fV);

    movementController = GetComponent<PlayerMovementController>();
    interactionController = GetComponent<PlayerInteractionController>();
    animationsController = GetComponent<PlayerAnimationsController>();

    // The movement subscribes to the taps before the interaction does, so a lifted finger has
    // stopped the player before the interaction probes for buildings.
    if (PlayerMovementController* movement = movementController.get())
        movement->Init(this);
    // The owner is stored before the setup runs, so the setup can reach it; the initialised flag
    // follows last.
    if (PlayerInteractionController* interaction = interactionController.get()) {
        interaction->playerCharacterController = this;
        interaction->InitCharacterSetup();
        interaction->SetInitialized(true);
    }
    // The cast relies on the assignment above, which stores a PlayerAnimationsController or null.
    if (auto* animations = static_cast<PlayerAnimationsController*>(animationsController.get()))
        animations->Init(this);
    ResetValues();
}

void PlayerCharacterController::ResetValues() {
    // A dead player keeps its numbers, though its weapon is hidden all the same. IsDead is asked
    // again for each stat because a notification in between can run other code. Health is not
    // reset here.
    if (!IsDead()) {
        nDamage = 0;
        NotifyDamage();
    }
    if (!IsDead()) {
        nPaintStack = 0;
        NotifyPaintStack();
    }
    ToggleWeapon(false);
    if (!IsDead()) {
        nPaintStackCapacity = std::max(0, GetCurrentPaintStackCapacity());
        NotifyCapacity();
    }
}

// --- stats -------------------------------------------------------------------------------------

void PlayerCharacterController::SetHealth(std::int32_t n) {
    // Unlike the setters below, this one also works on a dead player. If the player is dead
    // afterwards, NotifyHealth requests the failure of the level.
    nHealth = std::max(0, n);
    NotifyHealth();
}

void PlayerCharacterController::SetDamage(std::int32_t n) {
    if (IsDead())
        return;
    nDamage = std::max(0, n);
    NotifyDamage();
}

void PlayerCharacterController::IncreaseDamage(std::int32_t n) {
    if (IsDead())
        return;
    // A negative n lowers the damage, but not below zero: 2 with n = -5 gives 0.
    nDamage = std::max(0, nDamage + n);
    NotifyDamage();
}

void PlayerCharacterController::SetPaintStack(std::int32_t n) {
    if (IsDead())
        return;
    // The capacity is no upper limit here, and the body keeps its size until UpdateBodySize is
    // called.
    nPaintStack = std::max(0, n);
    NotifyPaintStack();
}

void PlayerCharacterController::IncreasePaintStack(std::int32_t n) {
    if (IsDead())
        return;
    // Also not limited by the capacity: 9 plus 3 gives 12 even when the capacity is 10.
    nPaintStack = std::max(0, nPaintStack + n);
    NotifyPaintStack();
}

void PlayerCharacterController::SetPaintStackCapacity(std::int32_t n) {
    if (IsDead())
        return;
    nPaintStackCapacity = std::max(0, n);
    NotifyCapacity();
}

void PlayerCharacterController::IncreasePaintStackCapacity(std::int32_t n) {
    if (IsDead())
        return;
    nPaintStackCapacity = std::max(0, nPaintStackCapacity + n);
    NotifyCapacity();
}

std::int32_t PlayerCharacterController::GetCurrentPaintStackCapacity() {
    // Derived from the saved upgrade level, with the first level as the default when none is
    // stored. Callers clamp the result to zero or more.
    return Rules::PaintStackCapacity(
        engine::PlayerPrefs::GetInt(strPlayerCapacityLevel, Rules::kFirstUpgradeLevel));
}

void PlayerCharacterController::NotifyHealth() {
    // Health and damage changes send no value to the hub, unlike paint and capacity; they matter
    // here only once the player is dead.
    if (IsDead())
        RequestFailLevel();
}

void PlayerCharacterController::NotifyDamage() {
    if (IsDead())
        RequestFailLevel();
}

void PlayerCharacterController::NotifyPaintStack() {
    if (LevelManagement::EventsManager* hub = Modules::Hub())
        hub->PlayerPaintStackChange(this, nPaintStack);
}

void PlayerCharacterController::NotifyCapacity() {
    if (LevelManagement::EventsManager* hub = Modules::Hub())
        hub->PlayerPaintStackCapacityChange(this, nPaintStackCapacity);
}

void PlayerCharacterController::RequestFailLevel() {
    // Reached from the health and damage notifications and from a hit taken without paint. The
    // request is dropped when there is no run data or no hub.
    Framework::Level::InstanceDatas* datas = RunData();
    LevelManagement::EventsManager* hub = Modules::Hub();
    // A run that has already ended (won or lost) is not failed again: bullets still in flight
    // would flip a won finish to a loss and report extra failures.
    if (!datas || !hub || datas->bIsLevelFinished)
        return;
    hub->FailLevel(datas->GetCurrentLevel());
}

// --- activation and looks ----------------------------------------------------------------------

void PlayerCharacterController::Activate(bool b) {
    // Stamped before the callbacks, so IsActivated already gives the new answer inside them.
    fActivationTime = b ? engine::Time::time() : -1.0f;
    if (b)
        AfterActivated();
    else
        AfterDeactivated();
}

bool PlayerCharacterController::IsActivated() const {
    // The first test rejects the -1 of an inactive player; the second holds back a stamp that lies
    // in the future.
    return fActivationTime >= 0.0f && fActivationTime <= engine::Time::time();
}

void PlayerCharacterController::ToggleWeapon(bool b) {
    // Hidden means scaled to zero over one second, not deactivated, so the transform can still be
    // turned by the other tweens.
    if (engine::Transform* weapon = trWeapon.get())
        engine::tween::Scale(weapon, b ? engine::Vector3(1.0f) : engine::Vector3(0.0f), 1.0f);
}

void PlayerCharacterController::UpdateBodySize(bool bHighlight) {
    if (bHighlight)
        if (engine::SkinnedMeshRenderer* body = skinnedMeshRenderer.get()) {
            // The tween outlives this call, so its callbacks hold a Ref and look up body and
            // material at each step. If either has gone, reading gives white and writing does
            // nothing.
            engine::Ref<engine::SkinnedMeshRenderer> refBody = body;
            const engine::Color back = colNormal;
            auto get = [refBody] {
                engine::SkinnedMeshRenderer* r = refBody.get();
                engine::Material* m = r ? r->material() : nullptr;
                return m ? m->color() : engine::Color(1.0f);
            };
            auto set = [refBody](const engine::Color& c) {
                if (engine::SkinnedMeshRenderer* r = refBody.get())
                    if (engine::Material* m = r->material())
                        m->SetColor(c);
            };
            // Takes 0.1 s to the highlight and 0.1 s back. The way back aims at colNormal and not
            // at the colour found at the start, so a flash that begins during another still
            // returns to the normal colour.
            engine::tween::ColorTo(body, get, set, colHighlight, 0.1f)
                .OnComplete([refBody, get, set, back] {
                    if (engine::SkinnedMeshRenderer* r = refBody.get())
                        engine::tween::ColorTo(r, get, set, back, 0.1f);
                });
        }
    // The scale grows with the share of capacity filled: 5 of 10 gives 1.5 and an empty stack
    // gives 1, before the limits apply. With capacity 0, a stack of 3 gives infinity and ends at
    // fScaleMax, while 0 / 0 gives NaN.
    float s = static_cast<float>(nPaintStack) / static_cast<float>(nPaintStackCapacity) + 1.0f;
    // An empty capacity gives NaN or infinity; clamp those to the limits like any other value.
    if (std::isnan(s))
        s = fScaleMin;
    if (s < fScaleMin)
        s = fScaleMin;
    if (s > fScaleMax)
        s = fScaleMax;
    engine::tween::Scale(transform(), engine::Vector3(s), 0.25f);
}

PlayerMovementController* PlayerCharacterController::GetMovementController() const {
    return movementController.get();
}

PlayerInteractionController* PlayerCharacterController::GetInteractionController() const {
    return interactionController.get();
}

// --- towers and shots --------------------------------------------------------------------------

PlayerCharacterController::EnemyTowerController* PlayerCharacterController::GetNearestEnemyTower()
    const {
    // Searches the level's list once by straight-line distance, height included. Returns null
    // without a level, without a list or when no tower is alive.
    const LevelManagement::LevelInPlay* level = Modules::LevelInPlay();
    const auto* towers = level ? level->LevelEnemyTowers() : nullptr;
    if (!towers)
        return nullptr;
    const engine::Vector3 v3Position = transform()->position();
    EnemyTowerController* nearest = nullptr;
    float fNearest = 0.0f;
    std::int32_t nAlive = 0;
    for (const engine::Ref<EnemyTowerController>& ref : *towers) {
        EnemyTowerController* tower = ref.get();
        if (!tower || tower->IsDead())
            continue;
        ++nAlive;
        const float d = engine::math::Length(tower->transform()->position() - v3Position);
        // The strict comparison keeps the earlier tower on a tie: distances 6, 4 and 4 select the
        // second one.
        if (!nearest || d < fNearest) {
            nearest = tower;
            fNearest = d;
        }
    }
    // The count feeds only this log line and has no part in the choice.
    if (nAlive > 0)
        Debug::LogFormat("OnMinionExplode: aliveEnemyTowers count: {}", nAlive);
    return nearest;
}

void PlayerCharacterController::OnPlayerFiredShot(PlayerCharacterController* character) {
    if (character != this)
        return;
    if (!IsDead()) {
        // Paint is spent before the muzzle, tower and bullet are looked up, so a shot that lacks
        // one of them still costs one.
        nPaintStack = std::max(0, nPaintStack - 1);
        NotifyPaintStack();
    }
    UpdateBodySize(false);
    engine::Transform* muzzle = trWeaponMuzzle.get();
    if (!muzzle)
        return;
    EnemyTowerController* tower = GetNearestEnemyTower();
    if (!tower)
        return;
    Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
    engine::GameObject* goBullet = pool ? pool->GetPooledObject(strLayerVFXPlayerBullet) : nullptr;
    if (!goBullet)
        return;
    // Placed before it is switched on, so the bullet first appears at the muzzle and not where it
    // was last left.
    goBullet->transform()->SetPosition(muzzle->position());
    goBullet->SetActive(true);
    const engine::Vector3 v3Tower = tower->transform()->position();
    if (engine::Transform* weapon = trWeapon.get())
        engine::tween::LookAt(weapon, tower->transform(), 0.25f);
    // Aims one unit above the tower's origin, scattered by at most one unit: a tower at (4, 0, 8)
    // is hit around (4, 1, 8).
    const engine::Vector3 v3End =
        v3Tower + engine::Vector3(0.0f, 1.0f, 0.0f) + engine::Random::insideUnitSphere();
    // The flight lasts half a second, in which player, bullet or tower may be destroyed. The
    // callback therefore captures Refs, and without the player no explosion is started.
    engine::Ref<engine::GameObject> refBullet = goBullet;
    engine::Ref<EnemyTowerController> refTower = tower;
    engine::Ref<PlayerCharacterController> self = this;
    engine::tween::Jump(goBullet->transform(), v3End, 1.0f, 1, 0.5f)
        .OnComplete([self, refBullet, refTower] {
            if (PlayerCharacterController* player = self.get())
                player->StartRoutine(player->AnimateExplode(refBullet, refTower));
        });
}

// Started when the bullet lands. The Refs are taken by value because the routine is suspended for
// a frame, and references to the caller's variables could be dangling by then.
engine::Routine PlayerCharacterController::AnimateExplode(
    engine::Ref<engine::GameObject> goBullet, engine::Ref<EnemyTowerController> enemyTower) {
    Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
    if (engine::GameObject* goEffect =
            pool ? pool->GetPooledObject(strLayerVFXMinionExplode) : nullptr) {
        // If the bullet has gone, the effect still plays, at the position it came with from the
        // pool.
        if (engine::GameObject* bullet = goBullet.get())
            goEffect->transform()->SetPosition(bullet->transform()->position());
        goEffect->transform()->SetLocalScale(engine::Vector3(1.0f));
        goEffect->SetActive(true);
    }
    co_await engine::NextFrame{};
    // Resolved only after the wait, as the tower may have been destroyed during that frame.
    EnemyTowerController* tower = enemyTower.get();
    if (!tower)
        co_return;
    if (LevelManagement::EventsManager* hub = Modules::Hub())
        hub->PlayerShootsTower(this, tower);
    // Listeners to the event above may have destroyed the tower, so the Ref is asked again before
    // the damage is applied.
    if (EnemyTowerController* still = enemyTower.get())
        still->GetDamageFromPlayer();
}

// --- event handlers ----------------------------------------------------------------------------

void PlayerCharacterController::OnGameGotFirstInputAfterGameStart() {
    fActivationTime = engine::Time::time();
}

void PlayerCharacterController::AfterLevelComplete(std::int32_t /*nLevel*/) {
    ToggleWeapon(false);
}

void PlayerCharacterController::AfterLevelFail(std::int32_t /*nLevel*/) {
    ToggleWeapon(false);
}

void PlayerCharacterController::OnCollectibleGrabbed(CollectibleController* collectible) {
    // Other kinds of collectible leave paint and body size alone.
    if (!collectible ||
        collectible->collectibleType != CollectibleController::CollectibleType::Paint)
        return;
    if (!IsDead()) {
        nPaintStack = std::max(0, nPaintStack + 1);
        NotifyPaintStack();
    }
    UpdateBodySize(false);
    // Checked after the stack has grown and been reported. With capacity 10 the event is raised on
    // reaching 10 and again for each grab beyond it.
    if (nPaintStack >= nPaintStackCapacity)
        if (LevelManagement::EventsManager* hub = Modules::Hub())
            hub->PlayerPaintStackCapacityReachesMax(this);
}

void PlayerCharacterController::OnPlayerEntersDangerZone(DangerZoneTriggerController* /*zone*/) {
    // Without an interaction component there counts as being no danger, so paint alone decides
    // whether the weapon shows.
    const PlayerInteractionController* interaction = interactionController.get();
    const bool bDanger = interaction && interaction->bIsDanger;
    ToggleWeapon(nPaintStack > 0 && !bDanger);
}

void PlayerCharacterController::OnPlayerExitsDangerZone(DangerZoneTriggerController* /*zone*/) {
    ToggleWeapon(false);
    // Undoes the turn towards a tower that OnPlayerFiredShot gave the weapon.
    if (engine::Transform* weapon = trWeapon.get())
        engine::tween::LocalRotate(weapon, engine::Vector3(0.0f), 0.25f);
}

void PlayerCharacterController::AfterDangerStart(
    LevelManagement::LevelController* /*levelController*/) {
    // Only the rotation is reset; whether the weapon is shown does not change here.
    if (engine::Transform* weapon = trWeapon.get())
        engine::tween::LocalRotate(weapon, engine::Vector3(0.0f), 0.25f);
}

void PlayerCharacterController::AfterDangerPass(
    LevelManagement::LevelController* /*levelController*/) {}

void PlayerCharacterController::OnPlayerGotDamageAtPoint(PlayerCharacterController* player,
                                                         engine::Vector3 v3HitPoint) {
    if (player != this)
        return;
    Debug::LogFormat("<color='orange'>PLAYER GOT DAMAGE AT POINT: </color>({:.2f}, {:.2f}, {:.2f})",
                     v3HitPoint.x, v3HitPoint.y, v3HitPoint.z);
    // Tested before the paint is taken, so the hit that removes the last unit is survived and the
    // next one fails the level.
    if (nPaintStack <= 0) {
        RequestFailLevel();
        return;
    }
    if (!IsDead()) {
        nPaintStack = std::max(0, nPaintStack - 1);
        NotifyPaintStack();
    }
    // Called after the loss, so the flash comes with a body size that matches the smaller stack.
    UpdateBodySize(true);
    Pooling::PoolingManager* pool = Pooling::PoolingManager::Instance();
    if (engine::GameObject* goEffect =
            pool ? pool->GetPooledObject(strLayerVFXPlayerDamage) : nullptr) {
        goEffect->transform()->SetPosition(v3HitPoint);
        goEffect->transform()->SetLocalScale(engine::Vector3(1.0f));
        goEffect->SetActive(true);
    }
}

void PlayerCharacterController::OnPlayerCapacityUpgrade(std::int32_t /*nLevel*/,
                                                        std::int32_t /*nPrice*/) {
    if (IsDead())
        return;
    // The event's arguments are ignored and the saved level is read again, so the new level must
    // be stored before the event is raised.
    nPaintStackCapacity = std::max(0, GetCurrentPaintStackCapacity());
    NotifyCapacity();
}

}  // namespace Corvane::Game::LevelMechanics::Character
