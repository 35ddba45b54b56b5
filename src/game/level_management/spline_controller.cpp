/*
 * Drives one section of a level from hub events. On creation it takes the path on its own object;
 * at start it subscribes, gathers its collectibles and, if it has no junction and is not the
 * single section, shrinks its buildings to nothing. A switch onto its path shows the collectibles
 * and grows the buildings, while a switch away hides only the collectibles. Deaths of its own
 * towers are counted until the junction's bridges open, and the danger events set the warning
 * sign.
 */
#include "game/level_management/spline_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/splines/spline_path.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "framework/utility/debug.h"
#include "game/events/events_manager.h"
#include "game/level_management/level_manager.h"
#include "game/modules.h"

namespace Corvane::Game::LevelManagement {

PL_REGISTER_COMPONENT(SplineController);

using Framework::Utility::Debug;

void SplineController::OnCreate() {
    spline = GetComponent<SplineComputer>();
    // A missing path is only logged. The section then ignores path switches, but still counts
    // towers and updates its sign.
    if (!spline)
        Debug::LogError(" SplineController has no spline computers!", gameObject());
}

void SplineController::OnStart() {
    // Without a hub the rest of the setup still runs, but no event reaches the section.
    if (EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnPlayerSwitchedSpline, this,
                            &SplineController::OnPlayerSwitchedSpline);
        connections.Connect(hub->OnEnemyTowerDie, this, &SplineController::OnEnemyTowerDie);
        connections.Connect(hub->AfterDangerStart, this, &SplineController::AfterDangerStart);
        connections.Connect(hub->AfterDangerPass, this, &SplineController::AfterDangerPass);
    }
    // The warning switches between two texts every danger cycle: room for the longer one now,
    // so the switches in play reuse the label's storage.
    if (engine::TextMesh* text = textDangerWarning.get())
        text->text.reserve(std::max(strDangerWait.size(), strDangerSafe.size()));

    std::vector<CollectibleController*> found;
    GetComponentsInChildren(found, true);
    listCollectibles.assign(found.begin(), found.end());

    // A section with a junction, or the only one, counts as reachable from the start and keeps its
    // buildings at full size.
    if (junctionToActivate || bIsSingleSpline)
        return;
    // Not reachable yet: its buildings wait at scale 0 until the player switches onto it.
    for (const auto& tower : listEnemyTowers)
        if (tower)
            tower->transform()->SetLocalScale(engine::Vector3(0.0f));
    for (const auto& unit : listUpgradeUnits)
        if (unit)
            unit->transform()->SetLocalScale(engine::Vector3(0.0f));
    for (const auto& unit : listMinionUnits)
        if (unit)
            unit->transform()->SetLocalScale(engine::Vector3(0.0f));
}

// The handlers are bound to this object, so the hub must stop calling them once it is disabled.
void SplineController::OnDisable() {
    connections.DisconnectAll();
}

void SplineController::ToggleCollectibles(bool bShow) {
    for (const auto& collectible : listCollectibles)
        if (collectible)
            collectible->gameObject()->SetActive(bShow);
}

void SplineController::OnPlayerSwitchedSpline(PlayerCharacterController* /*player*/,
                                              SplineComputer* splineFrom,
                                              SplineComputer* splineTo) {
    // Without a path of its own the section matches no switch.
    SplineComputer* own = spline.get();
    // A null splineFrom would otherwise equal the null own path and hide the collectibles.
    if (!own)
        return;
    // Leaving is tested before arriving, so a switch from this path to itself counts as leaving.
    // The buildings keep their scale.
    if (splineFrom == own) {
        ToggleCollectibles(false);
        return;
    }
    if (splineTo != own)
        return;
    ToggleCollectibles(true);
    // Runs on every arrival, not just the first. Towers return to the scale they recorded on
    // creation.
    for (const auto& tower : listEnemyTowers)
        if (tower)
            engine::tween::Scale(tower->transform(), tower->v3StartScale, 1.0f);
    // Units record no scale of their own, so they grow to 1.
    for (const auto& unit : listUpgradeUnits)
        if (unit)
            engine::tween::Scale(unit->transform(), 1.0f, 1.0f);
    for (const auto& unit : listMinionUnits)
        if (unit)
            engine::tween::Scale(unit->transform(), 1.0f, 1.0f);
}

void SplineController::OnEnemyTowerDie(EnemyTowerController* tower) {
    Debug::Log("<color='orange'>OnEnemyTowerDie</color> CHECK", gameObject());
    if (!tower)
        return;
    // The hub reports the death of towers from other sections too, so only a tower in this
    // section's own list may count.
    bool bListed = false;
    for (const auto& ref : listEnemyTowers)
        if (ref.get() == tower) {
            bListed = true;
            break;
        }
    if (!bListed)
        return;
    ++nDestroyedEnemyTowersCount;
    JunctionSwitch* junction = junctionToActivate.get();
    // With three listed towers, the first two deaths return here and the third goes on to open the
    // bridges.
    if (!junction || nDestroyedEnemyTowersCount < static_cast<std::int32_t>(listEnemyTowers.size()))
        return;
    for (JunctionSwitch::Bridge& bridge : junction->bridges)
        bridge.active = true;
}

void SplineController::AfterDangerStart(LevelController* /*levelController*/) {
    // The wait text has 23 characters and the safe text 16, so the space reserved at start fits
    // either.
    if (engine::TextMesh* text = textDangerWarning.get()) {
        text->SetText(strDangerWait);
        text->SetColor(colDangerWait);
    }
}

void SplineController::AfterDangerPass(LevelController* /*levelController*/) {
    if (engine::TextMesh* text = textDangerWarning.get()) {
        text->SetText(strDangerSafe);
        text->SetColor(colDangerSafe);
    }
}

}  // namespace Corvane::Game::LevelManagement
