/*
 * Plays pulses on the engine's current haptics device and connects the gameplay hub's events to
 * the handlers that trigger them. Control runs from a hub event to an inline handler in the
 * header, then to a static pulse and finally to the device. OnStart initializes the device before
 * it looks for the hub, so the device is ready for direct calls even when there is no hub to
 * listen to.
 */
#include "game/utility/auxiliary/haptics_helper.h"

#include "engine/device/haptics.h"
#include "game/events/events_manager.h"
#include "game/modules.h"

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
// Has the same values as StrongPulse but a name of its own, so the failure pattern can be changed
// without touching other users of the strong pulse.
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
    LevelManagement::EventsManager* hub = Modules::Hub();
    if (!hub)
        return;
    Subscribe(*hub);
}

void HapticsHelper::OnDisable() {
    connections.DisconnectAll();
}

void HapticsHelper::Subscribe(LevelManagement::EventsManager& hub) {
    connections.Connect(hub.OnPlayerInteractsWithsProductionUnit, this,
                        &HapticsHelper::OnPlayerInteractsWithsProductionUnit);
    connections.Connect(hub.OnPlayerInteractsWithsUpgradeUnit, this,
                        &HapticsHelper::OnPlayerInteractsWithsUpgradeUnit);
    connections.Connect(hub.OnPlayerFiredShot, this, &HapticsHelper::OnPlayerFiredShot);
    connections.Connect(hub.OnPlayerGotDamageAtPoint, this,
                        &HapticsHelper::OnPlayerGotDamageAtPoint);
    connections.Connect(hub.OnPlayerMovementSpeedUpgrade, this,
                        &HapticsHelper::OnPlayerMovementSpeedUpgrade);
    connections.Connect(hub.OnPlayerCapacityUpgrade, this, &HapticsHelper::OnPlayerCapacityUpgrade);
    connections.Connect(hub.OnPlayerDamagePowerUpgrade, this,
                        &HapticsHelper::OnPlayerDamagePowerUpgrade);
    connections.Connect(hub.OnPlayerMinionPowerUpgrade, this,
                        &HapticsHelper::OnPlayerMinionPowerUpgrade);
    connections.Connect(hub.OnMinionSpawn, this, &HapticsHelper::OnMinionSpawn);
    connections.Connect(hub.OnCollectibleGrabbed, this, &HapticsHelper::OnCollectibleGrabbed);
}

}  // namespace Corvane::Game::Utility::Auxiliary
