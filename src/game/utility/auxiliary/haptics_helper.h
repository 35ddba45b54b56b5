/*
 * Declares a scene component whose inline handlers map each subscribed hub event to one of two
 * pulses: the light one for damage taken and collectibles, the strong one for the rest. The
 * gameplay classes are declared by name only, which is enough because the handlers take pointers
 * and never look inside them.
 */
#pragma once
// Turns gameplay events into short haptic pulses; the patterns are static so any code can play
// them.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/math.h"

namespace Corvane::Game::LevelManagement {
class EventsManager;
}
namespace Corvane::Game::LevelMechanics::Building {
class MinionBuildingController;
class UpgradeBuildingController;
}  // namespace Corvane::Game::LevelMechanics::Building
namespace Corvane::Game::LevelMechanics::Character {
class PlayerCharacterController;
class MinionCharacterController;
}  // namespace Corvane::Game::LevelMechanics::Character
namespace Corvane::Game::LevelMechanics::Collectible {
class CollectibleController;
}

namespace Corvane::Game::Utility::Auxiliary {

// The pulses need no instance, so code can call them in a scene without this component; an
// instance adds the reaction to hub events.
class HapticsHelper : public engine::Component, public engine::SceneSingleton<HapticsHelper> {
    PL_COMPONENT(HapticsHelper, engine::Component, "Corvane.Game.Utility.Auxiliary.HapticsHelper")
public:
    static void ShortStrongPulse();
    static void ShortLightPulse();
    static void MidLightPulse();
    static void StrongPulse();
    static void LevelFail();
    static void LevelSuccess();
    static void CollectibleGrabbed();
    static void VibrateHandheld();
    // This call and the next one do nothing, so their order and number have no effect.
    static void StartContinuousHaptic() {}
    static void StopContinous() {}

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    using MinionBuildingController = LevelMechanics::Building::MinionBuildingController;
    using UpgradeBuildingController = LevelMechanics::Building::UpgradeBuildingController;
    using PlayerCharacterController = LevelMechanics::Character::PlayerCharacterController;
    using MinionCharacterController = LevelMechanics::Character::MinionCharacterController;
    using CollectibleController = LevelMechanics::Collectible::CollectibleController;

    // The handlers leave their parameters unnamed: the types are there to match the event being
    // connected, and no pulse depends on the values.
    void OnPlayerInteractsWithsProductionUnit(MinionBuildingController*) { ShortStrongPulse(); }
    void OnPlayerInteractsWithsUpgradeUnit(UpgradeBuildingController*) { ShortStrongPulse(); }
    void OnPlayerFiredShot(PlayerCharacterController*) { ShortStrongPulse(); }
    // The light pulse has amplitude 0.7 against 1.0 for a shot, so being hit can be told from
    // firing.
    void OnPlayerGotDamageAtPoint(PlayerCharacterController*, engine::Vector3) {
        ShortLightPulse();
    }
    // The two numbers are the level and the price; a cheap first upgrade and a costly later one
    // give the same pulse.
    void OnPlayerMovementSpeedUpgrade(std::int32_t, std::int32_t) { ShortStrongPulse(); }
    void OnPlayerCapacityUpgrade(std::int32_t, std::int32_t) { ShortStrongPulse(); }
    void OnPlayerDamagePowerUpgrade(std::int32_t, std::int32_t) { ShortStrongPulse(); }
    void OnPlayerMinionPowerUpgrade(std::int32_t, std::int32_t) { ShortStrongPulse(); }
    void OnMinionSpawn(MinionCharacterController*) { ShortStrongPulse(); }
    void OnCollectibleGrabbed(CollectibleController*) { ShortLightPulse(); }

    // Takes a reference, so the caller must have ruled out a null hub, as OnStart does.
    void Subscribe(LevelManagement::EventsManager& hub);

    // Each connection has this object as its receiver, so they must be cut before it goes away;
    // OnDisable does that.
    engine::Connections connections;
};

}  // namespace Corvane::Game::Utility::Auxiliary
