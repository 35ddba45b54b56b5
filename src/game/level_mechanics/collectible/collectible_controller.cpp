/*
 * Runs a pick-up from the grab to its return. OnCollectibleGrabbed closes the grab flag and hides
 * the label; for paint it also starts GrabRoutine, which plays the tweens, waits out the absence,
 * polls the player's distance and opens the flag again. The flag, not the component's enabled
 * state, says whether a grab is possible, and OnEnable opens it first. The routine finds the
 * player through the motor and the level in play, and skips the distance wait when that lookup
 * gives nothing.
 */
#include "game/level_mechanics/collectible/collectible_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/transform.h"
#include "engine/splines/spline_follower.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "game/events/level_in_play.h"

namespace Corvane::Game::LevelMechanics::Collectible {

PL_REGISTER_COMPONENT(CollectibleController);

void CollectibleController::OnCreate() {
    // A copy of a live collectible must not hold (and later stop) its source's routine.
    crGrab = {};
    // An authored body is kept; the lookup only fills an empty reference.
    if (!rb)
        rb = GetComponent<engine::Rigidbody>();
}

void CollectibleController::OnEnable() {
    if (engine::Rigidbody* body = rb.get()) {
        body->useGravity = false;
        body->mass = 0.25f;
        body->drag = 1.5f;
        body->angularDrag = 0.05f;
    }
    // Switching the component on makes the collectible grabbable, whatever the flag held before.
    bIsEnabled = true;
}

void CollectibleController::OnStart() {
    if (!splinePositioner)
        splinePositioner = GetComponent<engine::splines::SplinePositioner>();
}

void CollectibleController::OnDisable() {
    if (engine::Rigidbody* body = rb.get())
        body->useGravity = false;
}

void CollectibleController::OnCollectibleGrabbed() {
    bIsEnabled = false;
    // This also clears the visible flag, so a later SetLevel stores the number without writing it
    // until the label is enabled again.
    EnableObjectLabel(false);
    if (collectibleType == CollectibleType::Paint) {
        // A routine still under way is stopped first, so that two never move and scale the same
        // transform.
        StopRoutine(crGrab);
        crGrab = StartRoutine(GrabRoutine());
    }
}

void CollectibleController::EnableObjectLabel(bool b) {
    bLevelLabelVisible = b;
    if (engine::GameObject* go = goObjectText.get())
        go->SetActive(b);
}

void CollectibleController::SetLevel(std::int32_t n) {
    nCollectibleLevel = n;
    if (bLevelLabelVisible)
        if (engine::TextMesh* text = textPower.get()) {
            // Labels show small numbers: the text fits the label's own storage.
            char buffer[16];
            // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so
            // nothing is cut and len is the true text length.
            const int len = std::snprintf(buffer, sizeof buffer, "%d", n);
            text->SetText(std::string_view(buffer, static_cast<std::size_t>(len)));
        }
}

void CollectibleController::SetText(std::string_view str) {
    if (engine::TextMesh* text = textPower.get())
        text->SetText(str);
}

bool CollectibleController::IsPlayerNear(double p, double q) {
    // The limit lies on the collectible's side of the player. With p 0.9 and q 0.8 it is 0.95, so
    // the player is near; with p 0.1 and q 0.3 it is 0.15, so the player is away.
    if (p >= q) {
        const float limit = std::clamp(static_cast<float>(q + kNearFraction), 0.0f, 1.0f);
        return p <= static_cast<double>(limit);
    }
    const float limit = std::clamp(static_cast<float>(q - kNearFraction), 0.0f, 1.0f);
    return p >= static_cast<double>(limit);
}

engine::splines::SplineFollower* CollectibleController::FindPlayerFollower() {
    Framework::Game::Motor* motor = Framework::Game::Motor::Instance();
    // Test scenes may register a stand-in, so the type is checked rather than assumed.
    auto* level = motor ? motor->LevelManager<LevelManagement::LevelInPlay>() : nullptr;
    if (!level)
        return nullptr;
    const auto* playerRef = level->LevelPlayer();
    if (!playerRef)
        return nullptr;
    // The player's class is not needed here: its follower sits on the same object.
    auto* player = dynamic_cast<engine::Component*>(engine::Object::Resolve(playerRef->id()));
    return player ? player->GetComponent<engine::splines::SplineFollower>() : nullptr;
}

engine::Routine CollectibleController::GrabRoutine() {
    engine::Transform* tr = transform();
    if (engine::splines::SplinePositioner* sp = splinePositioner.get())
        sp->engine::Component::SetEnabled(false);

    engine::tween::LocalJump(tr, tr->localPosition() + engine::Vector3(0.0f, 1.0f, 0.0f), 1.0f, 1,
                             0.35f)
        .SetDelay(0.5f);
    engine::tween::Scale(tr, 0.0f, 0.4f);

    // Away 3.0 s in all.
    co_await wfsHalfSec;
    for (int i = 0; i < 5; ++i)
        co_await wfsHalfSec;

    if (engine::splines::SplinePositioner* sp = splinePositioner.get())
        sp->engine::Component::SetEnabled(true);

    // Wait while the player rides near this collectible's place, so it does not reappear under
    // the player's feet.
    const engine::Ref<engine::splines::SplineFollower> follower = FindPlayerFollower();
    // Both references are tested again after each half second, because either object can go while
    // the routine is suspended; an empty one ends the wait.
    while (follower && splinePositioner &&
           IsPlayerNear(splinePositioner->GetFraction(), follower->result().fraction))
        co_await wfsHalfSec;

    engine::tween::LocalJump(tr, tr->localPosition() + engine::Vector3(0.0f, -1.0f, 0.0f), 1.0f, 1,
                             0.35f);
    engine::tween::Scale(tr, engine::Vector3(1.0f), 1.0f);
    // Grabbing is possible again as the return tweens start, not when they end.
    bIsEnabled = true;
}

}  // namespace Corvane::Game::LevelMechanics::Collectible
