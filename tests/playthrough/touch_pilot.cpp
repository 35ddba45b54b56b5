#include "playthrough/touch_pilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/splines/spline_follower.h"
#include "engine/splines/spline_mesh_generator.h"
#include "engine/splines/spline_path.h"
#include "engine/ui/ui_system.h"
#include "framework/game/motor.h"
#include "game/level_management/instance_datas.h"
#include "game/level_management/level_controller.h"
#include "game/level_management/level_manager.h"
#include "game/level_mechanics/building/minion_building_controller.h"
#include "game/level_mechanics/character/player_character_controller.h"
#include "game/level_mechanics/character/player_movement_controller.h"

namespace playthrough {

using Corvane::Framework::Game::Motor;
using Corvane::Game::LevelManagement::LevelController;
using Corvane::Game::LevelManagement::LevelManager;
using Corvane::Game::LevelMechanics::Building::MinionBuildingController;
using Corvane::Game::LevelMechanics::Character::PlayerCharacterController;

namespace {

// Let go this far (world units) before the stretch; a frame's run is about 0.17.
constexpr double kStopAhead = 1.0;
// Calm kept in hand beyond the time the run through the stretch takes.
constexpr double kCalmMargin = 0.6;
// Flat distance from a production unit's centre at which the reckless pilot stands.
constexpr float kNearUnit = 0.8f;

}  // namespace

LevelManager* TouchPilot::Manager() const {
    Motor* motor = Motor::Instance();
    return motor ? motor->LevelManager<LevelManager>() : nullptr;
}

LevelController* TouchPilot::Controller() const {
    LevelManager* manager = Manager();
    return manager ? manager->controller.get() : nullptr;
}

bool TouchPilot::Tap(std::string_view name) {
    if (held_) {
        // Lift the running finger in a frame of its own: a press queued behind the lift in the
        // same frame would read as the held finger moving.
        SetHeld(false);
        eng_.Step();
    }
    // A screen may still be on its way (the finish screen comes a beat after a win).
    std::optional<engine::Vector2> p = engine::ui::FindTouchTarget(name);
    for (int i = 0; !p && i < kTapWaitFrames; ++i) {
        eng_.Step();
        p = engine::ui::FindTouchTarget(name);
    }
    if (!p)
        return false;
    eng_.input().Down(0, *p);
    eng_.Step();
    eng_.input().Up(0);
    eng_.Step();
    return true;
}

// Queues an event on a change alone, so Step can pass the wanted state on each frame.
void TouchPilot::SetHeld(bool held) {
    if (held == held_)
        return;
    held_ = held;
    if (held)
        eng_.input().Down(0, kHoldPoint);
    else
        eng_.input().Up(0);
}

bool TouchPilot::PlayerMoving() const {
    LevelController* controller = Controller();
    const auto* player = controller ? controller->GetPlayer() : nullptr;
    const auto* movement = player ? player->GetMovementController() : nullptr;
    return movement && movement->IsMoving();
}

bool TouchPilot::LevelFinished() const {
    LevelManager* manager = Manager();
    const auto* datas = manager ? manager->datas.get() : nullptr;
    return datas && datas->bIsLevelFinished;
}

bool TouchPilot::WantsToHold() {
    Motor* motor = Motor::Instance();
    LevelController* controller = Controller();
    // Outside play the finger stays up and the cycle state below is left as it was.
    if (!motor || !motor->IsGamePlaying() || !controller)
        return false;
    const double now = engine::Time::timeAsDouble();
    if (controller != lastController_) {
        // A new level: its cycle starts with the press that started the game.
        lastController_ = controller;
        calmSince_.reset();
        wasDanger_ = false;
        producing_ = false;
    }
    // Calm restarts on the frame where danger was set last time and is clear now. wasDanger_ is
    // updated only after this test, or the change would go unseen.
    if (!calmSince_ || (wasDanger_ && !controller->bIsDanger))
        calmSince_ = now;
    wasDanger_ = controller->bIsDanger;
    return style_ == Style::Careful ? CarefulHold(*controller) : RecklessHold(*controller);
}

bool TouchPilot::CarefulHold(const LevelController& controller) {
    const PlayerCharacterController* player = controller.GetPlayer();
    const auto* movement = player ? player->GetMovementController() : nullptr;
    const engine::splines::SplineFollower* follower =
        movement ? movement->splineFollower.get() : nullptr;
    const engine::splines::SplinePath* path = movement ? movement->GetSplineComputer() : nullptr;
    const engine::splines::SplineMeshChannel* danger =
        movement ? movement->GetDangerChannel() : nullptr;
    // With nothing to measure the stretch by, keep running.
    if (!follower || !path || !danger)
        return true;

    const double f = follower->result().fraction;
    if (danger->clipFrom <= f && f <= danger->clipTo)
        return true;  // never stand inside a stretch
    const bool forward = follower->direction != engine::splines::Direction::Backward;
    double ahead = forward ? danger->clipFrom - f : f - danger->clipTo;
    // Wraps the gap into 0..1, since the stretch may lie past the path's seam. Running forward at
    // 0.9 towards a stretch that starts at 0.1 gives -0.8, and minus its floor of -1 that is 0.2
    // of the path.
    ahead -= std::floor(ahead);
    const double length = path->length();
    if (ahead * length > kStopAhead)
        return true;
    // The floor of 1 keeps the division below finite when the player's speed reads zero.
    const double speed = std::max(1.0, static_cast<double>(movement->GetCurrentMovementSpeed()));
    // A stretch from 0.2 to 0.4 on a path of 50 units at speed 10 takes 1 s, so 1.6 s of calm are
    // asked for. The margin also has to cover the last bit of run-up, which is not counted here.
    const double pass = (danger->clipTo - danger->clipFrom) * length / speed + kCalmMargin;
    // With an interval of 5 s and calm begun 3.8 s ago, 1.2 s are left: too short for a pass of
    // 1.6 s, so the finger lifts. Danger counts as no calm at all.
    const double calmLeft = controller.bIsDanger
                                ? 0.0
                                : controller.fDangerInterval -
                                      (engine::Time::timeAsDouble() - calmSince_.value_or(0.0));
    return calmLeft >= pass;
}

bool TouchPilot::RecklessHold(const LevelController& controller) {
    const PlayerCharacterController* player = controller.GetPlayer();
    if (!player)
        return true;
    // Once stopped, the pilot stands until the stack is empty, whatever the distance to the unit.
    // It then needs three paint again before the next stop, so it leaves the unit instead of
    // stopping there at once.
    if (producing_) {
        if (player->nPaintStack > 0)
            return false;
        producing_ = false;
        return true;
    }
    if (player->nPaintStack < 3)
        return true;
    // Stand on a production unit once the player is close to its centre.
    std::vector<MinionBuildingController*> units;
    controller.gameObject()->GetComponentsInChildren(units);
    const engine::Vector3 at = player->transform()->position();
    for (const MinionBuildingController* unit : units) {
        const engine::Vector3 d = unit->transform()->position() - at;
        // Height is ignored, and a unit scaled to half size or less is passed by.
        if (std::hypot(d.x, d.z) < kNearUnit && unit->transform()->localScale().x > 0.5f) {
            producing_ = true;
            return false;
        }
    }
    return true;
}

void TouchPilot::Step() {
    bool hold = WantsToHold();
    // A press has one frame to get the player moving. Lifting clears held_, so the next Step can
    // press again. The branch below counts releases, not frames spent waiting, because held_ is
    // false from then on.
    if (hold && held_ && !PlayerMoving())
        hold = false;  // the press went to a screen still fading out: lift and press again
    else if (!hold && held_ && style_ == Style::Careful)
        ++waits_;
    SetHeld(hold);
    eng_.Step();
}

bool TouchPilot::PlayUntilFinished(double maxSeconds) {
    // The limit is measured in game time, not in wall-clock time.
    const double until = engine::Time::timeAsDouble() + maxSeconds;
    while (engine::Time::timeAsDouble() < until) {
        if (LevelFinished()) {
            SetHeld(false);
            return true;
        }
        Step();
    }
    // Lifted on both ways out, so the next call starts with the finger up.
    SetHeld(false);
    return false;
}

}  // namespace playthrough
