/*
 * Links the gameplay hub to the upgrade panel, the label over the player and the coin icon. Clicks
 * go out through the hub, and purchases come back as hub events that punch a label and mark the
 * panel stale. OnLateUpdate then rebuilds an open panel once, however many events the frame
 * brought. Levels are read from the stored preferences at every rebuild, so this class keeps no
 * copy of them. Hub handlers live from the first frame or a later enable until disable, while
 * button clicks are bound once on creation.
 */
#include "game/ui/view/view_play.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "framework/game/motor.h"
#include "framework/game/state.h"
#include "framework/storage/inventory_manager.h"
#include "framework/utility/input/input_helper.h"
#include "game/modules.h"
#include "game/rules/game_rules.h"
#include "game/storage/upgrade_keys.h"
#include "game/utility/component_transform.h"

namespace Corvane::Game::UI::View {

PL_REGISTER_COMPONENT(ViewPlay);

namespace {

using Base = Framework::UI::View::ViewPlay;

constexpr engine::Color kPriceWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kPriceRed{1.0f, 0.0f, 0.0f, 1.0f};

// The four upgrades in panel order: the stored level's key and the button.
struct UpgradeSlot {
    // Kept as a bare pointer, so the key text must live as long as this table.
    const char* strKey;
    // Pointers to members rather than to objects, so one static table serves whichever ViewPlay
    // applies them to itself.
    engine::Ref<MetaUpgradeButtonController> ViewPlay::*button;
    void (ViewPlay::*onClick)();
};
const UpgradeSlot kSlots[4] = {
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMovementSpeed),
     &ViewPlay::buttonPlayerMovementSpeed, &ViewPlay::OnButtonPlayerMovementSpeedUpgradeClick},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerCapacity), &ViewPlay::buttonPlayerCapacity,
     &ViewPlay::OnButtonPlayerCapacityUpgradeClick},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerDamagePower),
     &ViewPlay::buttonPlayerDamagePower, &ViewPlay::OnButtonPlayerDamagePowerUpgradeClick},
    {Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMinionPower),
     &ViewPlay::buttonPlayerMinionPower, &ViewPlay::OnButtonPlayerMinionPowerUpgradeClick},
};

}  // namespace

void ViewPlay::OnCreate() {
    Base::OnCreate();
    BindButtons();
}

void ViewPlay::BindButtons() {
    // An upgrade without a controller or a button is passed over, and the others are still bound.
    for (const UpgradeSlot& slot : kSlots) {
        MetaUpgradeButtonController* controller = (this->*slot.button).get();
        engine::ui::Button* b = controller ? controller->GetButton() : nullptr;
        if (!b)
            continue;
        clickConnections.Connect(b->onClick, this, slot.onClick);
    }
}

void ViewPlay::OnEnable() {
    Base::OnEnable();
    cam = engine::Camera::main();
    // The first subscription waits for the first frame, as the base view's relays do.
    if (started())
        SubscribeGameplay();
}

void ViewPlay::OnStart() {
    Base::OnStart();
    SubscribeGameplay();
}

void ViewPlay::OnDisable() {
    Base::OnDisable();  // ends the gameplay connections too
    // SubscribeGameplay takes a set hub to mean that the handlers are connected. Left set here, it
    // would make the next enable return early, and the screen would hear no more gameplay events.
    subscribed.hub = nullptr;
}

// Called from both OnStart and OnEnable; the stored hub makes a repeated call do nothing, so no
// handler is connected twice.
void ViewPlay::SubscribeGameplay() {
    if (subscribed.hub)
        return;
    Hub* hub = Modules::Hub();
    if (!hub)
        return;
    // Recorded only once a hub is found, so a call that came too early leaves the way open for a
    // later one.
    subscribed.hub = hub;
    connections.Connect(hub->OnTutorialPassed, this, &ViewPlay::OnTutorialPassed);
    connections.Connect(hub->OnPlayerStartedMoving, this, &ViewPlay::OnPlayerStartedMoving);
    connections.Connect(hub->OnPlayerInteractsWithsUpgradeUnit, this,
                        &ViewPlay::OnPlayerInteractsWithsUpgradeUnit);
    connections.Connect(hub->OnPlayerPaintStackCapacityReachesMax, this,
                        &ViewPlay::OnPlayerPaintStackCapacityReachesMax);
    connections.Connect(hub->OnPlayerMovementSpeedUpgrade, this,
                        &ViewPlay::OnPlayerMovementSpeedUpgrade);
    connections.Connect(hub->OnPlayerCapacityUpgrade, this, &ViewPlay::OnPlayerCapacityUpgrade);
    connections.Connect(hub->OnPlayerDamagePowerUpgrade, this,
                        &ViewPlay::OnPlayerDamagePowerUpgrade);
    connections.Connect(hub->OnPlayerMinionPowerUpgrade, this,
                        &ViewPlay::OnPlayerMinionPowerUpgrade);
}

// --- clicks ------------------------------------------------------------------------------------

void ViewPlay::OnButtonPlayerMovementSpeedUpgradeClick() {
    if (Hub* hub = Modules::Hub())
        hub->ButtonPlayerMovementSpeedUpgradeClick();
}

void ViewPlay::OnButtonPlayerCapacityUpgradeClick() {
    if (Hub* hub = Modules::Hub())
        hub->ButtonPlayerCapacityUpgradeClick();
}

void ViewPlay::OnButtonPlayerDamagePowerUpgradeClick() {
    if (Hub* hub = Modules::Hub())
        hub->ButtonPlayerDamagePowerUpgradeClick();
}

void ViewPlay::OnButtonPlayerMinionPowerUpgradeClick() {
    if (Hub* hub = Modules::Hub())
        hub->ButtonPlayerMinionPowerUpgradeClick();
}

// --- upgrade panel -----------------------------------------------------------------------------

void ViewPlay::UpdateMetaButtonValues(MetaUpgradeButtonController* button, std::int32_t nMetaMax,
                                      std::int32_t nMetaCurrent, std::int32_t nPrice) {
    if (!button)
        return;
    // With a maximum of 5, level 4 still offers one purchase and level 5 offers none.
    const bool bBelowMax = nMetaCurrent < nMetaMax;
    engine::ui::Button* b = button->GetButton();
    // A first answer from the level alone; the coin check at the end can only take it back, not
    // grant it.
    if (b)
        b->interactable = bBelowMax;
    if (engine::ui::Text* price = button->GetPriceLabel())
        price->color = bBelowMax ? kPriceWhite : kPriceRed;
    button->SetCurrentLevel(nMetaCurrent);
    // At the maximum there is nothing to buy, so nPrice is ignored and the coins are not looked
    // at.
    if (!bBelowMax) {
        button->SetPrice(strMax);
        return;
    }
    button->SetPrice(static_cast<int>(nPrice));
    Framework::Storage::InventoryManager* inventory =
        Modules::InventoryManager<Framework::Storage::InventoryManager>();
    // Having exactly the price is enough: 100 coins keep a button of price 100 interactable.
    // Without an inventory the level alone decides.
    if (b && inventory && inventory->GetCoinsCount() < nPrice)
        b->interactable = false;
}

void ViewPlay::BeforeUpgradesInteractionPanelShow() {
    // This refresh covers whatever change was pending, so OnLateUpdate need not repeat it.
    bPanelStale = false;
    for (const UpgradeSlot& slot : kSlots) {
        // An upgrade with no stored level counts as being at the first one, which also sets its
        // price.
        const std::int32_t nLevel =
            engine::PlayerPrefs::GetInt(slot.strKey, Rules::kFirstUpgradeLevel);
        UpdateMetaButtonValues((this->*slot.button).get(), nMetaMax, nLevel,
                               Rules::UpgradePrice(nLevel));
    }
}

void ViewPlay::ToggleUpgradesInteractionPanel(bool bShow) {
    // Filled in before it is activated, so the panel does not open with the values of its last
    // showing.
    if (bShow)
        BeforeUpgradesInteractionPanelShow();
    engine::Transform* panel = trUpgradesInteractionPanel.get();
    if (panel && panel->gameObject()->activeSelf() != bShow)
        panel->gameObject()->SetActive(bShow);
}

void ViewPlay::OnPlayerInteractsWithsUpgradeUnit(UpgradeBuildingController* /*building*/) {
    ToggleUpgradesInteractionPanel(true);
}

void ViewPlay::OnPlayerStartedMoving(PlayerCharacterController* /*character*/) {
    // A finger on the panel's buttons is not a run: the panel stays open for the purchase.
    if (Framework::Utility::Input::InputHelper::IsMouseOrTouchExists())
        ToggleUpgradesInteractionPanel(false);
}

void ViewPlay::PunchLevelLabel(MetaUpgradeButtonController* button) {
    engine::ui::Text* label = button ? button->GetLevelLabel() : nullptr;
    if (label) {
        engine::Transform* tr = label->transform();
        // Finishes a punch still running, so that buying again quickly does not start the new one
        // from a half-scaled label.
        engine::tween::Complete(tr, false);
        engine::tween::PunchScale(tr, engine::Vector3(1.5f, 1.5f, 1.5f), 1.0f, 10, 1.0f);
    }
    // The level manager stores the purchase in handlers that may follow this one.
    bPanelStale = true;
}

void ViewPlay::OnPlayerMovementSpeedUpgrade(std::int32_t, std::int32_t) {
    PunchLevelLabel(buttonPlayerMovementSpeed.get());
}

void ViewPlay::OnPlayerCapacityUpgrade(std::int32_t, std::int32_t) {
    PunchLevelLabel(buttonPlayerCapacity.get());
}

void ViewPlay::OnPlayerDamagePowerUpgrade(std::int32_t, std::int32_t) {
    PunchLevelLabel(buttonPlayerDamagePower.get());
}

void ViewPlay::OnPlayerMinionPowerUpgrade(std::int32_t, std::int32_t) {
    PunchLevelLabel(buttonPlayerMinionPower.get());
}

// --- player label ------------------------------------------------------------------------------

void ViewPlay::TogglePlayerOSDLabel(bool bShow, std::string_view str) {
    engine::Transform* tr = trTextPlayerOSD.get();
    // The text counts only on a change of state: while the label is up, a call with another text
    // changes nothing.
    if (!tr || tr->gameObject()->activeSelf() == bShow)
        return;
    if (engine::ui::Text* label = textPlayerOSDLabel.get())
        label->SetText(str.empty() ? strMaxStack : str);
    tr->gameObject()->SetActive(bShow);
    // Moved in the same call, or the label could first appear where it was last left.
    if (bShow)
        PlacePlayerOSDLabel();
}

void ViewPlay::OnPlayerPaintStackCapacityReachesMax(PlayerCharacterController* character) {
    if (!character)
        return;
    // The transform is looked up again only for a different player or when the stored reference is
    // empty; otherwise the earlier result serves.
    if (character != characterPlayer || !trCharacterPlayer) {
        characterPlayer = character;
        trCharacterPlayer = Utility::TransformOfComponent(character);
    }
    StartRoutine(ShowTimedCTALabel("", fOSDLabelSeconds));
}

// `str` is a view held across the wait, so its characters must outlive the routine; a string
// literal, as the capacity handler passes, does.
engine::Routine ViewPlay::ShowTimedCTALabel(std::string_view str, float fSeconds) {
    TogglePlayerOSDLabel(true, str);
    co_await engine::WaitForSeconds{fSeconds};
    TogglePlayerOSDLabel(false, str);
}

// --- frame and lifecycle -----------------------------------------------------------------------

void ViewPlay::OnLateUpdate() {
    Base::OnLateUpdate();
    if (bPanelStale) {
        engine::Transform* panel = trUpgradesInteractionPanel.get();
        // A closed panel is not rebuilt, since opening it refreshes it anyway; the flag is cleared
        // in both cases.
        if (panel && panel->gameObject()->activeSelf())
            BeforeUpgradesInteractionPanelShow();
        bPanelStale = false;
    }
    // Hidden, the label needs no place; it is placed the moment it shows.
    const engine::Transform* trLabel = trTextPlayerOSD.get();
    if (trLabel && trLabel->gameObject()->activeInHierarchy())
        PlacePlayerOSDLabel();
}

void ViewPlay::PlacePlayerOSDLabel() {
    const Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    // Outside play, as in a pause, the label stays where it was.
    if (!motor || !motor->IsGamePlaying())
        return;
    engine::Transform* trPlayer = trCharacterPlayer.get();
    engine::Transform* trLabel = trTextPlayerOSD.get();
    // The screens come before the camera in the scene, so at the first enable there was none.
    if (!cam)
        cam = engine::Camera::main();
    const engine::Camera* camera = cam.get();
    // There is no player to follow until a stack has first filled up, so a label shown before that
    // is not moved.
    if (!characterPlayer || !trPlayer || !trLabel || !camera)
        return;
    // Projects the player's world position to screen coordinates and drops the depth, as the label
    // is placed in the screen plane.
    if (auto* rt = trLabel->gameObject()->GetComponent<engine::ui::RectTransform>()) {
        const engine::Vector3 p = camera->WorldToScreenPoint(trPlayer->position());
        rt->SetScreenPosition(engine::Vector2(p.x, p.y));
    }
}

void ViewPlay::AfterLaunchNewGame(bool bIsRematch) {
    Base::AfterLaunchNewGame(bIsRematch);
    // The panel and the label may still be open from the level before; both calls do nothing
    // visible when they are already hidden.
    ToggleUpgradesInteractionPanel(false);
    TogglePlayerOSDLabel(false, "");
    if (PlayHints* h = hints.get())
        h->HideAll();
    // A new level starts with an empty bar and no score, not the last level's until the first
    // touch reports this one's.
    if (engine::ui::Slider* slider = sliderLevelProgress.get()) {
        // The range is set before the value, so the 0 is applied to the new 0 to 1 range and not
        // to the last level's.
        slider->SetMinValue(0.0f);
        slider->SetMaxValue(1.0f);
        slider->SetValue(0.0f);
    }
    if (engine::ui::Text* score = tmpScore.get())
        score->SetText(0);
    if (PlayMeters* m = meters.get())
        m->Refresh();
}

void ViewPlay::AfterGameStart() {
    Base::AfterGameStart();
    PlayHints* h = hints.get();
    // The base has already run, so this overrides its helpers, and only when OnRunStarted returns
    // true. That call stands before the helpers test because it must be made even when there is no
    // helpers object.
    if (h && h->OnRunStarted() && goControlsHelpers)
        goControlsHelpers->SetActive(false);
}

void ViewPlay::AfterStorageCoinsCountChange() {
    Base::AfterStorageCoinsCountChange();
    // A balance change can make a price affordable or no longer affordable.
    bPanelStale = true;
    engine::Transform* icon = trVirtualCurrencyIcon.get();
    if (!icon)
        return;
    // A new pop replaces one still running, so the two do not fight over the scale.
    engine::tween::Kill(icon);
    // Jumps to a fixed 1.15 rather than scaling up from the current size, so a quick series of
    // balance changes cannot make the icon grow; the tween then brings it back to 1.
    icon->SetLocalScale(engine::Vector3(1.15f, 1.15f, 1.15f));
    engine::tween::Scale(icon, engine::Vector3(1.0f, 1.0f, 1.0f), 0.5f)
        .SetEase(engine::Ease::InOutBack);
}

}  // namespace Corvane::Game::UI::View
