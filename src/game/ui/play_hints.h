#pragma once
// What the play screen tells a new player, and how it answers a hit. Sits on the play view's
// object; the play view starts it at each run.
//
// - Hold hint: a pressing hand over "HOLD TO RUN", shown at the start of level 1 (and of any level
//   while no game has been played) until the player first runs. It stands in for the framework's
//   three-second control hints, which the play view then hides.
// - Wait hint: the first time the player comes up to a danger stretch while a danger phase is on,
//   a pulsing "WAIT" until the phase passes or the player is inside.
// - Unit hints: a short line the first time the player stands at an upgrade or a production unit.
// - Stretch hint: the first time the player comes up to a danger stretch outside a danger phase,
//   the same short line says that the stretch is where towers are shot from.
// - Hit feedback: a red flash at the screen edges and a "-1" rising from the player.
// - The win: a "LEVEL CLEAR!" banner pops up over the play screen for the beat before the
//   finish screen.
//
// The wait and unit hints are shown once per player (stored under "Hints_..." keys).
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/events/events_manager.h"

namespace Corvane::Game::UI {

class PlayHints : public engine::Component {
    PL_COMPONENT(PlayHints, engine::Component, "Corvane.Game.UI.PlayHints")
    PL_FIELDS(PlayHints, PL_FIELD(goHoldHint), PL_FIELD(trHand), PL_FIELD(goWaitHint),
              PL_FIELD(goUnitHint), PL_FIELD(tmpUnitHint), PL_FIELD(groupHitFlash),
              PL_FIELD(trPaintLoss), PL_FIELD(goWinBanner))
public:
    using Hub = LevelManagement::EventsManager;

    static constexpr std::string_view strKeyWaitSeen = "Hints_DangerWaitSeen";
    static constexpr std::string_view strKeyUpgradeSeen = "Hints_UpgradeUnitSeen";
    static constexpr std::string_view strKeyProductionSeen = "Hints_ProductionUnitSeen";
    static constexpr std::string_view strKeyStretchSeen = "Hints_ShootingStretchSeen";
    static constexpr std::string_view strStretchHint = "THE RED IS WHERE YOU SHOOT";
    static constexpr std::string_view strUpgradeHint = "TAP AN UPGRADE TO BUY IT";
    static constexpr std::string_view strProductionHint = "STAND HERE TO SEND MINIONS";
    // The wait hint comes up this far (world units) before a danger stretch.
    static constexpr float fWaitDistance = 10.0f;
    static constexpr float fUnitHintSeconds = 3.0f;
    static constexpr float fFlashSeconds = 0.35f;
    static constexpr float fPaintLossSeconds = 0.7f;

    engine::Ref<engine::GameObject> goHoldHint;
    engine::Ref<engine::Transform> trHand;
    engine::Ref<engine::GameObject> goWaitHint;
    engine::Ref<engine::GameObject> goUnitHint;
    engine::Ref<engine::ui::Text> tmpUnitHint;
    engine::Ref<engine::ui::CanvasGroup> groupHitFlash;
    engine::Ref<engine::Transform> trPaintLoss;
    engine::Ref<engine::GameObject> goWinBanner;

    // A run begins; true when the hold hint is shown (the play view then hides its own hints).
    bool OnRunStarted();
    // Every hint and effect off (a launch, the end of a run).
    void HideAll();

    // Level 1, or no game played yet.
    static bool WantsHoldHint(std::int32_t nLevel, std::int32_t nPlayedGames);
    // World units from the player to the start of the danger stretch ahead on its path; negative
    // when there is none ahead (or the player is inside it).
    static double DistanceToDangerAhead(double fraction, bool bForward, double clipFrom,
                                        double clipTo, double pathLength);

    bool IsHoldHintShown() const;
    bool IsWaitHintShown() const;
    bool IsUnitHintShown() const;
    bool IsWinBannerShown() const;
    float FlashAlpha() const;

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    using PlayerCharacterController = Hub::PlayerCharacterController;

    // The hub's events the hints follow, from the start until the component is disabled.
    void ConnectHub();
    void OnPlayerStartedMoving(PlayerCharacterController* character);
    void OnPlayerGotDamageAtPoint(PlayerCharacterController* player, engine::Vector3 v3HitPoint);
    void OnPlayerInteractsWithsUpgradeUnit(Hub::UpgradeBuildingController* building);
    void OnPlayerInteractsWithsProductionUnit(Hub::MinionBuildingController* building);
    void OnLevelEnded(std::int32_t nLevel);
    void OnLevelWon(std::int32_t nLevel);
    void ShowUnitHint(std::string_view key, std::string_view text);
    void UpdateWaitHint();
    static void SetActive(const engine::Ref<engine::GameObject>& go, bool b);

    engine::Connections connections;
    engine::Ref<engine::Transform> trPlayer;
    engine::Vector3 v3PaintLossFrom{0.0f};
    engine::Vector2 v2HandRest{0.0f};
    bool bHandRestKnown = false;
    float fHoldTime = 0.0f;
    float fWaitTime = 0.0f;
    float fUnitHintLeft = 0.0f;
    float fFlashLeft = 0.0f;
    float fPaintLossLeft = 0.0f;
};

}  // namespace Corvane::Game::UI
