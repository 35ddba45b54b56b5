#pragma once
// Hold-to-run movement of the player along the chunk's paths. A spline follower on the same
// object always follows; a standing player is one whose follower speed is 0. At junction nodes the
// bridge table of the node's JunctionSwitch decides whether to hop to another path, and every frame
// the follower's fraction is checked against the danger channel of the current path.
#include <cstdint>
#include <span>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/connection.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "game/storage/upgrade_keys.h"

namespace Corvane::Framework::Game {
class Motor;
}
namespace Corvane::Framework::Utility::Input {
class InputHelper;
}
namespace Corvane::Game::LevelManagement {
class EventsManager;
class LevelDataSO;
}  // namespace Corvane::Game::LevelManagement

namespace Corvane::Game::LevelMechanics::Character {

class PlayerCharacterController;

class PlayerMovementController : public engine::Component {
    PL_COMPONENT(PlayerMovementController, engine::Component,
                 "Corvane.Game.LevelMechanics.Character.PlayerMovementController")
public:
    using SplineComputer = engine::splines::SplinePath;

    static constexpr const char* strPlayerMovementSpeedLevel =
        Storage::UpgradeLevelKey(Storage::Upgrade::PlayerMovementSpeed);

    engine::Ref<PlayerCharacterController> characterController;
    engine::Ref<engine::splines::SplineFollower> splineFollower;
    engine::Ref<engine::splines::SplineMeshGenerator> splineMesh;
    // Index of the danger channel in splineMesh; -1 when there is none.
    static constexpr int nDangerChannel = 1;
    engine::Ref<engine::Rigidbody> rb;
    bool bIsMoving = false;
    bool bIsPlayerInDangerZone = false;
    float fSwitchTime = 0.0f;

    // Stores the owner, takes the start path of the current level controller and subscribes to
    // the taps. The owner's setup must call this before the interaction component subscribes, so
    // the movement sees a tap up first.
    void Init(PlayerCharacterController* character);

    SplineComputer* GetSplineComputer() const;
    bool IsMoving() const { return bIsMoving; }
    // Raises OnPlayerStartedMoving / OnPlayerStoppedMoving on every call.
    void SetMoving(bool b, bool bSetSplineFollow);
    void SetFollowSpeed(float f);
    // 10 + 0.05 × the stored movement-speed level (default 1), in units per second.
    float GetCurrentMovementSpeed() const;

    // The danger channel of the current mesh, or null.
    const engine::splines::SplineMeshChannel* GetDangerChannel() const;
    double GetLastPercent() const { return _lastPercent; }

    // Exposed for the level flow and tests; normally reached through events.
    bool SetSplineComputer(SplineComputer* path);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    bool InitSplineDefaults();
    void InitCharacterSetup();
    void ListenEvents();
    void SubscribeTaps();
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }

    void OnTapDown();
    void OnTapUp();
    void OnGameGotFirstInputAfterGameStart();
    void OnLevelComplete(std::int32_t nLevel);
    void OnLevelFail(std::int32_t nLevel);
    void AfterLevelSpawned(const LevelManagement::LevelDataSO* level);
    void OnPlayerMovementSpeedUpgrade(std::int32_t nLevel, std::int32_t nPrice);
    void OnJunction(std::span<const engine::splines::PassedJunction> passed);
    void SwitchSpline(const engine::splines::JunctionConnection& from,
                      const engine::splines::JunctionConnection& to);
    void OnMotionApplied();
    void FollowerOnBeginningReached(double lastPercent);
    void FollowerOnEndReached(double lastPercent);
    void CheckDangerSection();
    void RegisterOwnerOnLevel();

    bool bIsEnabled = false;
    double _lastPercent = 0.0;

    engine::Connections connections;
    // The tap handlers, renewed on each SubscribeTaps.
    engine::Connections tapConnections;
};

}  // namespace Corvane::Game::LevelMechanics::Character
