#include "game/utility/auxiliary/haptics_helper.h"

#include "engine/device/haptics.h"
#include "framework/level/events_manager.h"
#include "game/level_management/events_manager.h"

namespace Corvane::Game::Utility::Auxiliary {

PL_REGISTER_COMPONENT(HapticsHelper);

namespace {
void Emphasis(float amplitude, float frequency) {
    engine::Haptics::Current().PlayEmphasis(amplitude, frequency);
}
}  // namespace

void HapticsHelper::ShortStrongPulse() {
    Emphasis(1.0f, 0.15f);
}
void HapticsHelper::ShortLightPulse() {
    Emphasis(0.7f, 0.15f);
}
void HapticsHelper::MidLightPulse() {
    Emphasis(0.8f, 0.25f);
}
void HapticsHelper::StrongPulse() {
    Emphasis(1.0f, 1.0f);
}
void HapticsHelper::LevelFail() {
    Emphasis(1.0f, 1.0f);
}
void HapticsHelper::LevelSuccess() {
    ShortStrongPulse();
    ShortStrongPulse();
}
void HapticsHelper::CollectibleGrabbed() {
    ShortLightPulse();
}
void HapticsHelper::VibrateHandheld() {
    engine::Haptics::Current().Vibrate();
}

void HapticsHelper::OnStart() {
    engine::Haptics::Current().Initialize();
    auto* hub =
        dynamic_cast<LevelManagement::EventsManager*>(Framework::Level::EventsManager::Hub());
    if (!hub)
        return;
    Subscribe(*hub);
    hub_ = hub;
}

void HapticsHelper::OnDisable() {
    if (LevelManagement::EventsManager* hub = hub_.get())
        Unsubscribe(*hub);
    hub_ = nullptr;
}

void HapticsHelper::Subscribe(LevelManagement::EventsManager& hub) {
    hub.OnPlayerInteractsWithsProductionUnit.Subscribe(
        this, &HapticsHelper::OnPlayerInteractsWithsProductionUnit);
    hub.OnPlayerInteractsWithsUpgradeUnit.Subscribe(
        this, &HapticsHelper::OnPlayerInteractsWithsUpgradeUnit);
    hub.OnPlayerFiredShot.Subscribe(this, &HapticsHelper::OnPlayerFiredShot);
    hub.OnPlayerGotDamageAtPoint.Subscribe(this, &HapticsHelper::OnPlayerGotDamageAtPoint);
    hub.OnPlayerMovementSpeedUpgrade.Subscribe(this, &HapticsHelper::OnPlayerMovementSpeedUpgrade);
    hub.OnPlayerCapacityUpgrade.Subscribe(this, &HapticsHelper::OnPlayerCapacityUpgrade);
    hub.OnPlayerDamagePowerUpgrade.Subscribe(this, &HapticsHelper::OnPlayerDamagePowerUpgrade);
    hub.OnPlayerMinionPowerUpgrade.Subscribe(this, &HapticsHelper::OnPlayerMinionPowerUpgrade);
    hub.OnMinionSpawn.Subscribe(this, &HapticsHelper::OnMinionSpawn);
    hub.OnCollectibleGrabbed.Subscribe(this, &HapticsHelper::OnCollectibleGrabbed);
}

void HapticsHelper::Unsubscribe(LevelManagement::EventsManager& hub) {
    hub.OnPlayerInteractsWithsProductionUnit.Unsubscribe(
        this, &HapticsHelper::OnPlayerInteractsWithsProductionUnit);
    hub.OnPlayerInteractsWithsUpgradeUnit.Unsubscribe(
        this, &HapticsHelper::OnPlayerInteractsWithsUpgradeUnit);
    hub.OnPlayerFiredShot.Unsubscribe(this, &HapticsHelper::OnPlayerFiredShot);
    hub.OnPlayerGotDamageAtPoint.Unsubscribe(this, &HapticsHelper::OnPlayerGotDamageAtPoint);
    hub.OnPlayerMovementSpeedUpgrade.Unsubscribe(this,
                                                 &HapticsHelper::OnPlayerMovementSpeedUpgrade);
    hub.OnPlayerCapacityUpgrade.Unsubscribe(this, &HapticsHelper::OnPlayerCapacityUpgrade);
    hub.OnPlayerDamagePowerUpgrade.Unsubscribe(this, &HapticsHelper::OnPlayerDamagePowerUpgrade);
    hub.OnPlayerMinionPowerUpgrade.Unsubscribe(this, &HapticsHelper::OnPlayerMinionPowerUpgrade);
    hub.OnMinionSpawn.Unsubscribe(this, &HapticsHelper::OnMinionSpawn);
    hub.OnCollectibleGrabbed.Unsubscribe(this, &HapticsHelper::OnCollectibleGrabbed);
}

}  // namespace Corvane::Game::Utility::Auxiliary
