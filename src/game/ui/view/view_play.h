#pragma once
// The game's play screen: the framework's labels, progress and coins, plus the upgrade panel
// shown while the player stands at an upgrade unit, the "MAX" label that follows the player for
// two seconds when the paint stack is full, the coin-icon pop and the punch of a bought
// upgrade's level label. A click on an upgrade button only tells the gameplay hub; the level
// manager decides and performs the purchase.
//
// The panel is refreshed whenever it is shown and, while it is open, at the end of a frame in
// which an upgrade was bought or the coin balance changed, so it never shows a stale price or
// a stale interactable state (the purchase handlers of the level manager may run after ours).
#include <cstdint>
#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "framework/ui/view/view_play.h"
#include "game/events/events_manager.h"
#include "game/rules/game_rules.h"
#include "game/ui/meta_upgrade_button_controller.h"
#include "game/ui/play_hints.h"
#include "game/ui/play_meters.h"

namespace Corvane::Game::UI::View {

class ViewPlay : public Framework::UI::View::ViewPlay {
    PL_COMPONENT(ViewPlay, Framework::UI::View::ViewPlay, "Corvane.Game.UI.View.ViewPlay")
    PL_RELAY_HOOKS(ViewPlay)
    PL_FIELDS(ViewPlay, PL_FIELD(trUpgradesInteractionPanel), PL_FIELD(buttonPlayerMovementSpeed),
              PL_FIELD(buttonPlayerCapacity), PL_FIELD(buttonPlayerDamagePower),
              PL_FIELD(buttonPlayerMinionPower), PL_FIELD(trTextPlayerOSD),
              PL_FIELD(textPlayerOSDLabel), PL_FIELD(hints), PL_FIELD(meters))
public:
    using Hub = LevelManagement::EventsManager;
    using PlayerCharacterController = Hub::PlayerCharacterController;
    using UpgradeBuildingController = Hub::UpgradeBuildingController;

    static constexpr std::string_view strMax = "MAX LV.";
    static constexpr std::string_view strMaxStack = "MAX";
    static constexpr std::int32_t nMetaMax = Rules::kMaxUpgradeLevel;
    static constexpr float fOSDLabelSeconds = 2.0f;

    engine::Ref<engine::Transform> trUpgradesInteractionPanel;
    engine::Ref<MetaUpgradeButtonController> buttonPlayerMovementSpeed;
    engine::Ref<MetaUpgradeButtonController> buttonPlayerCapacity;
    engine::Ref<MetaUpgradeButtonController> buttonPlayerDamagePower;
    engine::Ref<MetaUpgradeButtonController> buttonPlayerMinionPower;
    engine::Ref<engine::Transform> trTextPlayerOSD;
    engine::Ref<engine::ui::Text> textPlayerOSDLabel;
    // The new player's hints and the hit feedback; optional.
    engine::Ref<PlayHints> hints;
    // The paint and danger meters of the top bar; optional.
    engine::Ref<PlayMeters> meters;

    // Bound to the four buttons' clicks; each raises its hub event when it has subscribers.
    void OnButtonPlayerMovementSpeedUpgradeClick();
    void OnButtonPlayerCapacityUpgradeClick();
    void OnButtonPlayerDamagePowerUpgradeClick();
    void OnButtonPlayerMinionPowerUpgradeClick();

    // Interactable below the maximum and with coins for the price; white price below the
    // maximum, red "MAX LV." at it.
    static void UpdateMetaButtonValues(MetaUpgradeButtonController* button, std::int32_t nMetaMax,
                                       std::int32_t nMetaCurrent, std::int32_t nPrice);
    // The four buttons from the stored levels.
    void BeforeUpgradesInteractionPanelShow();
    // Shown: refreshed first, even when already open.
    void ToggleUpgradesInteractionPanel(bool bShow);
    // Only a change of state takes effect; the text is "MAX" when `str` is empty.
    void TogglePlayerOSDLabel(bool bShow, std::string_view str);
    // Over the player on screen, while the game plays.
    void PlacePlayerOSDLabel();

    // The player whose stack last reached its capacity; none until then.
    PlayerCharacterController* GetCharacterPlayer() const { return characterPlayer; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    void AfterLaunchNewGame(bool bIsRematch) override;
    // The framework's hints, unless the new player's hold hint takes their place.
    void AfterGameStart() override;
    void AfterStorageCoinsCountChange() override;

    void OnTutorialPassed(const LevelManagement::LevelDataSO* /*levelData*/) {}
    void OnPlayerStartedMoving(PlayerCharacterController* character);
    void OnPlayerInteractsWithsUpgradeUnit(UpgradeBuildingController* building);
    void OnPlayerPaintStackCapacityReachesMax(PlayerCharacterController* character);
    void OnPlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerCapacityUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerDamagePowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnPlayerMinionPowerUpgrade(std::int32_t nLevel, std::int32_t nPrice);

    // Shows the label, waits `fSeconds` of game time, hides it.
    engine::Routine ShowTimedCTALabel(std::string_view str, float fSeconds);

private:
    void SubscribeGameplay();
    void BindButtons();
    void PunchLevelLabel(MetaUpgradeButtonController* button);

    engine::Ref<engine::Camera> cam;
    PlayerCharacterController* characterPlayer = nullptr;
    // The player's transform, found once per capacity event (the player class is known here by
    // declaration only).
    engine::Ref<engine::Transform> trCharacterPlayer;
    bool bPanelStale = false;

    // The hub the gameplay handlers are connected to (in the base's `connections`); a copy
    // starts unconnected.
    struct Subscription {
        engine::Ref<Hub> hub;
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) { return *this; }
    };
    Subscription subscribed;
};

}  // namespace Corvane::Game::UI::View
