/*
 * Runs the player along a spline while a tap is held and stops it on release. The owner calls
 * Init, which stores it, picks the level's first path and hooks up the taps; taps then reach
 * SetMoving, which sets the follower's speed from the stored upgrade level and tells the hub. The
 * follower reports back through its signals: motion updates _lastPercent, and passed nodes go to
 * OnJunction, which may hand over to SwitchSpline. SwitchSpline relies on _lastPercent to carry
 * the distance run past a junction onto the new path. Each frame the follower's fraction is also
 * compared with the danger channel, and entering or leaving it is announced once.
 */
#include "game/level_mechanics/character/player_movement_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/prefs/player_prefs.h"
#include "framework/game/motor.h"
#include "framework/utility/debug.h"
#include "framework/utility/input/input_helper.h"
#include "game/events/events_manager.h"
#include "game/events/level_in_play.h"
#include "game/level_data/level_data_so.h"
#include "game/level_mechanics/character/junction_switch.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/modules.h"
#include "game/rules/game_rules.h"

namespace Corvane::Game::LevelMechanics::Character {

PL_REGISTER_COMPONENT(PlayerMovementController);

using engine::splines::Direction;
using engine::splines::JunctionConnection;
using engine::splines::JunctionNode;
using engine::splines::PassedJunction;
using engine::splines::SplineFollower;
using Framework::Utility::Debug;

// The follower has to exist before OnStart, because ListenEvents connects to its signals and skips
// them when there is none.
void PlayerMovementController::OnCreate() {
    splineFollower = GetComponent<SplineFollower>();
    if (!splineFollower)
        splineFollower = gameObject()->AddComponent<SplineFollower>();
    // Overwrites the settings of a follower already on the object too. Its speed becomes 0, so the
    // player stands until the first SetMoving(true).
    InitSplineDefaults();
    rb = GetComponent<engine::Rigidbody>();
    if (!rb)
        rb = gameObject()->AddComponent<engine::Rigidbody>();
}

void PlayerMovementController::OnStart() {
    ListenEvents();
}

// Each source is optional, and a missing one only loses its own handlers. They all go into
// connections, so OnDisable can drop them together; the taps are kept apart because SubscribeTaps
// renews them alone.
void PlayerMovementController::ListenEvents() {
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance()) {
        connections.Connect(motor->OnGameGotFirstInputAfterGameStart, this,
                            &PlayerMovementController::OnGameGotFirstInputAfterGameStart);
    }
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnLevelComplete, this, &PlayerMovementController::OnLevelComplete);
        connections.Connect(hub->OnLevelFail, this, &PlayerMovementController::OnLevelFail);
        connections.Connect(hub->AfterLevelSpawned, this,
                            &PlayerMovementController::AfterLevelSpawned);
        connections.Connect(hub->OnPlayerMovementSpeedUpgrade, this,
                            &PlayerMovementController::OnPlayerMovementSpeedUpgrade);
    }
    if (SplineFollower* follower = splineFollower.get()) {
        connections.Connect(follower->onNodesPassed, this, &PlayerMovementController::OnJunction);
        connections.Connect(follower->onMotionApplied, this,
                            &PlayerMovementController::OnMotionApplied);
        connections.Connect(follower->onBeginningReached, this,
                            &PlayerMovementController::FollowerOnBeginningReached);
        connections.Connect(follower->onEndReached, this,
                            &PlayerMovementController::FollowerOnEndReached);
    }
}

void PlayerMovementController::OnDisable() {
    tapConnections.DisconnectAll();
    connections.DisconnectAll();
}

void PlayerMovementController::SubscribeTaps() {
    // Dropping the old handlers first keeps a second Init from connecting the taps twice, which
    // would make one tap raise the started or stopped event twice.
    tapConnections.DisconnectAll();
    Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    if (Framework::Utility::Input::InputHelper* input = motor ? motor->InputHelper() : nullptr) {
        tapConnections.Connect(input->OnTapDown, this, &PlayerMovementController::OnTapDown);
        tapConnections.Connect(input->OnTapUp, this, &PlayerMovementController::OnTapUp);
    }
}

bool PlayerMovementController::InitSplineDefaults() {
    SplineFollower* follower = splineFollower.get();
    if (!follower)
        return false;
    follower->updateMethod = engine::splines::UpdateMethod::Update;
    follower->physicsMode = engine::splines::PhysicsMode::Transform;
    follower->direction = Direction::Forward;
    // With looping, a player who keeps holding runs on past the end of the path from its start.
    follower->wrapMode = engine::splines::WrapMode::Loop;
    follower->follow = true;
    follower->faceTravelDirection = true;
    follower->followSpeed = 0.0f;
    return true;
}

// The order matters: the owner is stored first because InitCharacterSetup passes it on to the
// level through RegisterOwnerOnLevel.
void PlayerMovementController::Init(PlayerCharacterController* character) {
    characterController = character;
    InitCharacterSetup();
    SubscribeTaps();
}

void PlayerMovementController::InitCharacterSetup() {
    const LevelManagement::LevelInPlay* level = Modules::LevelInPlay();
    const auto* paths = level ? level->LevelSplines() : nullptr;
    // A chunk without paths leaves the player where it was spawned.
    if (!paths || paths->empty())
        return;
    // Only the first path of the level is the start path; others are reached through junctions.
    SplineComputer* path = (*paths)[0].get();
    if (!path)
        return;
    Debug::LogFormat("SPLINE COMPUTER SET: {}", path->gameObject()->name());
    SetSplineComputer(path);
    RegisterOwnerOnLevel();
}

void PlayerMovementController::RegisterOwnerOnLevel() {
    if (LevelManagement::LevelInPlay* level = Modules::LevelInPlay())
        level->SetLevelPlayer(characterController.get());
}

// Asks the follower instead of keeping a copy, so the answer stays right after SwitchSpline, which
// changes the follower's path directly.
PlayerMovementController::SplineComputer* PlayerMovementController::GetSplineComputer() const {
    const SplineFollower* follower = splineFollower.get();
    return follower ? follower->GetPath() : nullptr;
}

// Sets the follower's path and takes splineMesh from the same object, so GetDangerChannel reads
// the stretch belonging to the path given here. A null path is accepted: it is logged with an
// empty name and clears the mesh. Returns false, with the mesh unchanged, when there is no
// follower.
bool PlayerMovementController::SetSplineComputer(SplineComputer* path) {
    const std::string_view name = path ? std::string_view(path->gameObject()->name()) : "";
    Debug::LogFormat("SPLINE COMPUTER SetSplineComputer: {}", name);
    SplineFollower* follower = splineFollower.get();
    if (!follower)
        return false;
    follower->SetPath(path);
    Debug::LogFormat("SPLINE COMPUTER splineFollower.spline: {}", name);
    splineMesh = path ? path->GetComponent<engine::splines::SplineMeshGenerator>() : nullptr;
    return true;
}

const engine::splines::SplineMeshChannel* PlayerMovementController::GetDangerChannel() const {
    const engine::splines::SplineMeshGenerator* mesh = splineMesh.get();
    return mesh ? mesh->GetChannel(nDangerChannel) : nullptr;
}

// State and speed are changed before the hub is told, so a listener that asks IsMoving gets the
// new answer. With bSetSplineFollow false, as in the calls from this class, follow keeps its value
// and standing still comes from speed 0 alone.
void PlayerMovementController::SetMoving(bool b, bool bSetSplineFollow) {
    bIsMoving = b;
    LevelManagement::EventsManager* hub = Modules::Hub();
    if (b) {
        SetFollowSpeed(GetCurrentMovementSpeed());
        if (hub)
            hub->PlayerStartedMoving(characterController.get());
    } else {
        SetFollowSpeed(0.0f);
        if (hub)
            hub->PlayerStoppedMoving(characterController.get());
    }
    if (bSetSplineFollow)
        if (SplineFollower* follower = splineFollower.get())
            follower->follow = bIsMoving;
}

// Changes the speed only: bIsMoving stays as it is and no event is raised, so starting and
// stopping go through SetMoving.
void PlayerMovementController::SetFollowSpeed(float f) {
    if (SplineFollower* follower = splineFollower.get())
        follower->followSpeed = f;
}

// Reads the store on each call instead of caching the level. Level 20, for example, gives 20 ×
// 0.05 + 10 = 11 units per second.
float PlayerMovementController::GetCurrentMovementSpeed() const {
    const std::int32_t nLevel =
        engine::PlayerPrefs::GetInt(strPlayerMovementSpeedLevel, Rules::kFirstUpgradeLevel);
    return Rules::RunSpeed(nLevel);
}

void PlayerMovementController::OnTapDown() {
    if (Modules::IsGamePlaying() && Framework::Utility::Input::InputHelper::IsMouseOrTouchExists())
        SetMoving(true, false);
}

void PlayerMovementController::OnTapUp() {
    if (Modules::IsGamePlaying())
        SetMoving(false, false);
}

void PlayerMovementController::OnGameGotFirstInputAfterGameStart() {}

// Stops the player without asking IsGamePlaying. OnTapUp ignores a release once play is over, so a
// finger still down at the end of the level could not stop the run by itself.
void PlayerMovementController::OnLevelComplete(std::int32_t /*nLevel*/) {
    SetMoving(false, false);
}

void PlayerMovementController::OnLevelFail(std::int32_t /*nLevel*/) {
    SetMoving(false, false);
}

// Moves the player to a path found under the spawned chunk and registers the owner again. A level
// without a chunk or a path leaves the current path and registration alone.
void PlayerMovementController::AfterLevelSpawned(const LevelManagement::LevelDataSO* level) {
    const engine::Transform* chunk = level ? level->trLevelChunkPrefab.get() : nullptr;
    if (!chunk)
        return;
    auto* path = chunk->gameObject()->GetComponentInChildren<SplineComputer>(true);
    if (!path)
        return;
    SetSplineComputer(path);
    RegisterOwnerOnLevel();
}

// Nothing to do here: the next SetMoving(true) reads the new level from the store. A run already
// under way keeps its old speed until then.
void PlayerMovementController::OnPlayerMovementSpeedUpgrade(std::int32_t /*nLevel*/,
                                                            std::int32_t /*nPrice*/) {}

// Keeps the fraction reached by the latest motion; SwitchSpline later measures from it how far the
// player ran beyond a node.
void PlayerMovementController::OnMotionApplied() {
    if (const SplineFollower* follower = splineFollower.get())
        _lastPercent = follower->result().fraction;
}

void PlayerMovementController::FollowerOnBeginningReached(double lastPercent) {
    _lastPercent = lastPercent;
}

void PlayerMovementController::FollowerOnEndReached(double lastPercent) {
    _lastPercent = lastPercent;
}

// Looks for a bridge at the first passed node only. Bridges are tried in table order and the first
// that fits is crossed, so at most one switch happens per call. A node without a JunctionSwitch,
// or with an empty table, leaves the player on its path.
void PlayerMovementController::OnJunction(std::span<const PassedJunction> passed) {
    SplineFollower* follower = splineFollower.get();
    if (passed.empty() || !follower)
        return;
    const JunctionNode* node = passed.front().node.get();
    if (!node)
        return;
    JunctionSwitch* junctionSwitch = node->GetComponent<JunctionSwitch>();
    if (!junctionSwitch || junctionSwitch->bridges.empty())
        return;
    // This local list holds the node's connections and hides the member of the same name, which
    // holds the event subscriptions. Bridge ends a and b are indices into it.
    const std::vector<JunctionConnection>& connections = node->GetConnections();
    const SplineComputer* current = follower->GetPath();
    // The follower and the bridge use different Direction enums, compared here as integers, so
    // their numeric values must stay in step.
    const std::int32_t nDirection = static_cast<std::int32_t>(follower->direction);
    for (JunctionSwitch::Bridge& bridge : junctionSwitch->bridges) {
        if (!bridge.active || bridge.a == bridge.b)
            continue;
        std::int32_t j = 0;
        for (std::size_t i = 0; i < connections.size(); ++i)
            if (connections[i].path.get() == current) {
                j = static_cast<std::int32_t>(i);
                break;
            }
        if (j != bridge.a && j != bridge.b)
            continue;
        const bool fromA = j == bridge.a;
        const JunctionSwitch::Direction wanted = fromA ? bridge.bDirection : bridge.aDirection;
        if (nDirection != static_cast<std::int32_t>(wanted))
            continue;
        const std::int32_t to = fromA ? bridge.b : bridge.a;
        // Authored indices outside the connection list cannot be crossed.
        if (j < 0 || to < 0 || static_cast<std::size_t>(j) >= connections.size() ||
            static_cast<std::size_t>(to) >= connections.size())
            continue;
        // Copies: the switch re-registers nothing, but keep the records stable anyway.
        const JunctionConnection cFrom = connections[static_cast<std::size_t>(j)];
        const JunctionConnection cTo = connections[static_cast<std::size_t>(to)];
        SwitchSpline(cFrom, cTo);
        // A crossed bridge is spent: later passes skip it until something sets active again.
        bridge.active = false;
        return;
    }
}

// Moves the follower to the other path at the junction, keeping the distance already run past it
// and the way the player is heading. With a missing follower or path it returns before anything is
// changed.
void PlayerMovementController::SwitchSpline(const JunctionConnection& from,
                                            const JunctionConnection& to) {
    SplineFollower* follower = splineFollower.get();
    SplineComputer* fromPath = from.path.get();
    SplineComputer* toPath = to.path.get();
    if (!follower || !fromPath || !toPath)
        return;
    const double fromFraction = fromPath->GetPointFraction(from.pointIndex);
    // Measured before SetPath, while the follower is still on the path _lastPercent belongs to. On
    // an evenly spaced path 100 units long, a node at 0.50 and a last fraction of 0.52 give an
    // overshoot of 2 units.
    const double overshoot =
        fromPath->CalculateLength(fromFraction, follower->UnclipFraction(_lastPercent));
    follower->SetPath(toPath);
    const double toFraction = follower->ClipFraction(toPath->GetPointFraction(to.pointIndex));
    const engine::Vector3 fwdFrom = fromPath->GetPointSample(from.pointIndex).forward;
    const engine::Vector3 fwdTo = toPath->GetPointSample(to.pointIndex).forward;
    // A negative dot product means the two paths point against each other at the node. Forwards
    // (0, 0, 1) and (0, 0, -1) give -1, so the direction is reversed and the player does not turn
    // back. Paths meeting at a right angle give 0 and keep the direction.
    if (engine::math::Dot(fwdFrom, fwdTo) < 0.0f)
        follower->direction = engine::splines::Reversed(follower->direction);
    // Travel needs the direction settled above. From 0.20 on an evenly spaced path of 50 units, 2
    // units of overshoot lead to 0.24 forward or 0.16 backward; without it the player would jump
    // back to the node.
    follower->SetFraction(follower->Travel(toFraction, overshoot, follower->direction));
    if (LevelManagement::EventsManager* hub = Modules::Hub())
        hub->PlayerSwitchedSpline(characterController.get(), fromPath, toPath);
}

void PlayerMovementController::OnUpdate() {
    CheckDangerSection();
}

void PlayerMovementController::CheckDangerSection() {
    // Outside play the zone flag keeps its value and no event is raised.
    if (!Modules::IsGamePlaying())
        return;
    const SplineFollower* follower = splineFollower.get();
    const engine::splines::SplineMeshChannel* chDanger = GetDangerChannel();
    if (!follower || !chDanger)
        return;
    // The fraction is narrowed to 32 bits before the comparison, so a value such as 0.1 is tested
    // as about 0.1000000015.
    const double p = static_cast<double>(static_cast<float>(follower->result().fraction));
    // The flag makes each crossing raise one event instead of one per frame. Both limits belong to
    // the zone: with a stretch from 0.25 to 0.5, the player enters at 0.25, is still inside at 0.5
    // and leaves at 0.51.
    if (bIsPlayerInDangerZone) {
        if (p < chDanger->clipFrom || p > chDanger->clipTo) {
            bIsPlayerInDangerZone = false;
            if (LevelManagement::EventsManager* hub = Modules::Hub())
                hub->PlayerExitsDangerZone(nullptr);
        }
    } else if (chDanger->clipFrom <= p && p <= chDanger->clipTo) {
        bIsPlayerInDangerZone = true;
        if (LevelManagement::EventsManager* hub = Modules::Hub())
            hub->PlayerEntersDangerZone(nullptr);
    }
}

}  // namespace Corvane::Game::LevelMechanics::Character
