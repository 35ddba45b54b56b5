/*
 * Drives the hints and hit effects of the play screen from two sides: hub events set most of them
 * off, and the update of each frame animates them, runs down their timers and watches for a danger
 * stretch ahead. OnStart makes the event connections and OnDisable drops them, while OnRunStarted
 * first clears what the last run left on screen. One-time hints are gated by flags in the
 * preference store, written as the hint comes up. Unit and stretch hints share one label and one
 * timer, so a later one replaces an earlier one.
 */
#include "game/ui/play_hints.h"

#include <cmath>

#include "engine/core/dmath.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_path.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "framework/storage/player_stats_manager.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"
#include "game/modules.h"
#include "game/utility/component_transform.h"

namespace Corvane::Game::UI {

PL_REGISTER_COMPONENT(PlayHints);

namespace {

// A key missing from the store reads as 0 and so counts as not yet seen.
bool Seen(std::string_view key) {
    return engine::PlayerPrefs::GetInt(key, 0) != 0;
}

}  // namespace

bool PlayHints::WantsHoldHint(std::int32_t nLevel, std::int32_t nPlayedGames) {
    return nLevel == 1 || nPlayedGames == 0;
}

double PlayHints::DistanceToDangerAhead(double fraction, bool bForward, double clipFrom,
                                        double clipTo, double pathLength) {
    if (pathLength <= 0.0 || clipTo <= clipFrom)
        return -1.0;
    const double ahead = bForward ? clipFrom - fraction : fraction - clipTo;
    return ahead > 0.0 ? ahead * pathLength : -1.0;
}

// An unset reference is skipped, and an object already in the wanted state is left alone, so
// callers need not check either.
void PlayHints::SetActive(const engine::Ref<engine::GameObject>& go, bool b) {
    if (engine::GameObject* g = go.get(); g && g->activeSelf() != b)
        g->SetActive(b);
}

bool PlayHints::IsHoldHintShown() const {
    return goHoldHint && goHoldHint->activeSelf();
}
bool PlayHints::IsWaitHintShown() const {
    return goWaitHint && goWaitHint->activeSelf();
}
bool PlayHints::IsWinBannerShown() const {
    return goWinBanner && goWinBanner->activeSelf();
}
bool PlayHints::IsUnitHintShown() const {
    return goUnitHint && goUnitHint->activeSelf();
}
float PlayHints::FlashAlpha() const {
    return groupHitFlash ? groupHitFlash->alpha : 0.0f;
}

void PlayHints::OnStart() {
    ConnectHub();
    // The seen flags get their place in the store now: the first write of a new key mid-level
    // would take heap in a frame of play. Not yet seen stays 0.
    for (std::string_view key :
         {strKeyWaitSeen, strKeyUpgradeSeen, strKeyProductionSeen, strKeyStretchSeen})
        if (!engine::PlayerPrefs::HasKey(key))
            engine::PlayerPrefs::SetInt(key, 0);
}

void PlayHints::OnDisable() {
    connections.DisconnectAll();
}

void PlayHints::ConnectHub() {
    Hub* h = Modules::Hub();
    // Handlers are connected only while none are held; a second round would run each of them twice
    // per event.
    if (!h || !connections.empty())
        return;
    connections.Connect(h->OnPlayerStartedMoving, this, &PlayHints::OnPlayerStartedMoving);
    connections.Connect(h->OnPlayerGotDamageAtPoint, this, &PlayHints::OnPlayerGotDamageAtPoint);
    connections.Connect(h->OnPlayerInteractsWithsUpgradeUnit, this,
                        &PlayHints::OnPlayerInteractsWithsUpgradeUnit);
    connections.Connect(h->OnPlayerInteractsWithsProductionUnit, this,
                        &PlayHints::OnPlayerInteractsWithsProductionUnit);
    // OnLevelWon calls OnLevelEnded itself, so a win needs just this one connection to clear the
    // hints as well.
    connections.Connect(h->OnLevelComplete, this, &PlayHints::OnLevelWon);
    connections.Connect(h->OnLevelFail, this, &PlayHints::OnLevelEnded);
}

bool PlayHints::OnRunStarted() {
    HideAll();
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    const LevelManagement::InstanceDatas* run = manager ? manager->datas.get() : nullptr;
    const auto* stats = Modules::PlayerStatsManager<Framework::Storage::PlayerStatsManager>();
    // Without run data or stats the hold hint is not shown, and the caller is told so by false.
    if (!run || !stats || !WantsHoldHint(run->nLevelNumber, stats->GetPlayedGamesCount()))
        return false;
    SetActive(goHoldHint, true);
    fHoldTime = 0.0f;
    // Answers from the object itself: with no goHoldHint set the result is false even though the
    // hint was wanted.
    return IsHoldHintShown();
}

void PlayHints::HideAll() {
    SetActive(goHoldHint, false);
    SetActive(goWaitHint, false);
    SetActive(goUnitHint, false);
    SetActive(goWinBanner, false);
    SetActive(engine::Ref<engine::GameObject>(trPaintLoss ? trPaintLoss->gameObject() : nullptr),
              false);
    if (engine::ui::CanvasGroup* g = groupHitFlash.get())
        g->alpha = 0.0f;
    // The timers must go to zero along with the objects: OnUpdate works out the flash alpha from
    // fFlashLeft, so a timer left running would bring the flash back in the next frame.
    fFlashLeft = fPaintLossLeft = fUnitHintLeft = 0.0f;
}

void PlayHints::OnPlayerStartedMoving(PlayerCharacterController* /*character*/) {
    SetActive(goHoldHint, false);
}

// The flash and the rising paint loss are left to run out by themselves, so the last hit can still
// be seen after the level ends.
void PlayHints::OnLevelEnded(std::int32_t /*nLevel*/) {
    SetActive(goHoldHint, false);
    SetActive(goWaitHint, false);
    SetActive(goUnitHint, false);
}

void PlayHints::OnLevelWon(std::int32_t nLevel) {
    OnLevelEnded(nLevel);
    engine::GameObject* banner = goWinBanner.get();
    if (!banner)
        return;
    banner->SetActive(true);
    // Pops up from nothing, a little past its size and back.
    engine::Transform* tr = banner->transform();
    // Ends a pop still running from before, so that two tweens do not write the same scale.
    engine::tween::Kill(tr);
    tr->SetLocalScale(engine::Vector3(0.2f, 0.2f, 1.0f));
    engine::tween::Scale(tr, engine::Vector3(1.0f, 1.0f, 1.0f), 0.45f)
        .SetEase(engine::Ease::OutBack);
}

void PlayHints::OnPlayerGotDamageAtPoint(PlayerCharacterController* player,
                                         engine::Vector3 /*v3HitPoint*/) {
    if (!player)
        return;
    // Set before the checks on the marker, so the flash works without one. A hit during a flash
    // starts it again at full strength.
    fFlashLeft = fFlashSeconds;
    if (!trPaintLoss)
        return;
    // The transform is kept between hits and looked up again only when the damaged player is a
    // different object.
    if (!trPlayer || trPlayer->gameObject() != player->gameObject())
        trPlayer = Utility::TransformOfComponent(player);
    // The position is taken once, at the hit, so the marker rises from where the player was then
    // and does not follow it.
    if (engine::Transform* tr = trPlayer.get())
        v3PaintLossFrom = tr->position() + engine::Vector3(0.0f, 3.2f, 0.0f);
    // An empty stack has nothing left to lose: the flash alone marks the fatal hit.
    if (player->GetPaintStack() <= 0 && !player->IsDead())
        return;
    fPaintLossLeft = fPaintLossSeconds;
    trPaintLoss->gameObject()->SetActive(true);
}

void PlayHints::ShowUnitHint(std::string_view key, std::string_view text) {
    if (Seen(key))
        return;
    // Stored as the hint goes up, not when its time is over, so leaving the level early still
    // counts as having seen it.
    engine::PlayerPrefs::SetInt(key, 1);
    if (engine::ui::Text* label = tmpUnitHint.get())
        label->SetText(text);
    SetActive(goUnitHint, true);
    // A hint arriving while another is up takes over the label and gets the full time.
    fUnitHintLeft = fUnitHintSeconds;
}

void PlayHints::OnPlayerInteractsWithsUpgradeUnit(Hub::UpgradeBuildingController* /*building*/) {
    ShowUnitHint(strKeyUpgradeSeen, strUpgradeHint);
}

void PlayHints::OnPlayerInteractsWithsProductionUnit(Hub::MinionBuildingController* /*building*/) {
    ShowUnitHint(strKeyProductionSeen, strProductionHint);
}

// Has two modes. While the wait hint is up it only animates or ends it; otherwise it looks for a
// reason to show one, with the plain state checks ahead of the component lookups.
void PlayHints::UpdateWaitHint() {
    const LevelManagement::LevelManager* manager = Modules::LevelManager();
    const LevelManagement::LevelController* level = manager ? manager->controller.get() : nullptr;
    const PlayerCharacterController* player = level ? level->GetPlayer() : nullptr;
    if (IsWaitHintShown()) {
        fWaitTime += engine::Time::deltaTime();
        // Gone once the phase passes or the player is in the stretch anyway.
        if (!level || !level->bIsDanger || level->bIsPlayerInDangerZone)
            SetActive(goWaitHint, false);
        else if (engine::Transform* tr = goWaitHint->transform()) {
            // The scale swings between 0.88 and 1.12, about once every 0.8 seconds.
            const float s = 1.0f + 0.12f * engine::dmath::sin(fWaitTime * 8.0f);
            tr->SetLocalScale(engine::Vector3(s, s, 1.0f));
        }
        return;
    }
    if (!goWaitHint || !level || !player || level->bIsPlayerInDangerZone)
        return;
    // Outside a phase only the stretch hint can come, and only once.
    if (!level->bIsDanger && Seen(strKeyStretchSeen))
        return;
    const auto* movement =
        player->gameObject()->GetComponent<LevelMechanics::Character::PlayerMovementController>();
    const auto* follower = player->gameObject()->GetComponent<engine::splines::SplineFollower>();
    const auto* channel = movement ? movement->GetDangerChannel() : nullptr;
    const engine::splines::SplinePath* path = follower ? follower->GetPath() : nullptr;
    if (!channel || !path)
        return;
    // The travel direction picks which end of the stretch counts as its start, so a player walking
    // back is measured from clipTo.
    const double d = DistanceToDangerAhead(
        follower->result().fraction, follower->direction == engine::splines::Direction::Forward,
        channel->clipFrom, channel->clipTo, path->length());
    // On a path of 200 units with a stretch starting at 0.5, a forward player at 0.46 is 8 units
    // away and passes; at 0.44 it is 12 units away and does not.
    if (d < 0.0 || d > fWaitDistance)
        return;
    if (!level->bIsDanger) {
        ShowUnitHint(strKeyStretchSeen, strStretchHint);
        return;
    }
    if (Seen(strKeyWaitSeen))
        return;
    engine::PlayerPrefs::SetInt(strKeyWaitSeen, 1);
    fWaitTime = 0.0f;
    // The wait is what matters now: a one-line note still up would sit on it.
    fUnitHintLeft = 0.0f;
    SetActive(goUnitHint, false);
    SetActive(goWaitHint, true);
}

void PlayHints::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    const bool bPlaying = Modules::IsGamePlaying();
    // Not tied to bPlaying, so the hand also moves while the game waits for the first touch.
    if (IsHoldHintShown() && trHand) {
        // The hand presses and lifts: down and a little smaller, then back.
        fHoldTime += dt;
        // Runs between 0 and 1, starting from 0.5 when fHoldTime is zero.
        const float press = 0.5f + 0.5f * engine::dmath::sin(fHoldTime * 5.0f);
        if (auto* rt = trHand->gameObject()->GetComponent<engine::ui::RectTransform>()) {
            // The resting place is read once, before the first offset is applied. Reading it again
            // later would take an already lowered position as rest, and the hand would creep
            // downward.
            if (!bHandRestKnown) {
                v2HandRest = rt->anchoredPosition;
                bHandRestKnown = true;
            }
            rt->SetAnchoredPosition(v2HandRest + engine::Vector2(0.0f, -30.0f * press));
        }
        const float s = 1.0f - 0.1f * press;
        trHand->SetLocalScale(engine::Vector3(s, s, 1.0f));
    }
    if (bPlaying)
        UpdateWaitHint();
    if (fUnitHintLeft > 0.0f) {
        fUnitHintLeft -= dt;
        if (fUnitHintLeft <= 0.0f)
            SetActive(goUnitHint, false);
    }
    // Alpha falls in a straight line: 0.07 seconds after a hit, 0.28 of 0.35 seconds are left and
    // alpha is 0.8.
    if (engine::ui::CanvasGroup* g = groupHitFlash.get()) {
        fFlashLeft = std::max(0.0f, fFlashLeft - dt);
        g->alpha = fFlashLeft / fFlashSeconds;
    }
    if (fPaintLossLeft > 0.0f && trPaintLoss) {
        fPaintLossLeft -= dt;
        engine::GameObject* go = trPaintLoss->gameObject();
        const engine::Camera* cam = engine::Camera::main();
        auto* rt = go->GetComponent<engine::ui::RectTransform>();
        // The marker also goes away when it cannot be placed, for want of a camera or a
        // RectTransform.
        if (fPaintLossLeft <= 0.0f || !cam || !rt) {
            go->SetActive(false);
        } else {
            // Goes from 0 to 1 over the effect. With 0.35 of 0.7 seconds left it is 0.5, which
            // lifts the marker by 0.75 world units.
            const float t = 1.0f - fPaintLossLeft / fPaintLossSeconds;
            // Projected anew each frame, so the marker stays over its point in the world while the
            // camera moves.
            const engine::Vector3 p =
                cam->WorldToScreenPoint(v3PaintLossFrom + engine::Vector3(0.0f, 1.5f * t, 0.0f));
            rt->SetScreenPosition(engine::Vector2(p.x, p.y));
        }
    }
}

}  // namespace Corvane::Game::UI
