/*
 * Keeps the follow camera outside solid scenery, frames a fallen tower after a win and shakes the
 * view on player damage. Hub events, connected in OnStart, choose the target and offset through
 * FollowPlayer and FrameLastTower; the base class then moves the camera, and OnLateUpdate corrects
 * the result through ClearPosition. That method gathers nearby colliders and measures each with
 * the ray helpers, which share one convention: distance along a unit direction, 0 from inside,
 * kMiss for no contact. Tower death and level completion may arrive in either order, so both
 * handlers can start the framing.
 */
#include "game/camera/camera_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "framework/game/motor.h"
#include "game/modules.h"
#include "game/utility/component_transform.h"

namespace Corvane::Game::Camera {

PL_REGISTER_COMPONENT(CameraManager);

namespace {

using engine::Vector3;

// Infinity lets a miss pass through std::min and the comparisons below without a separate flag.
constexpr float kMiss = std::numeric_limits<float>::infinity();

// Where the unit ray (o, d) enters the shape, grown by `grow`: 0 when it starts inside, kMiss
// when it never meets it.
float EnterSphere(const Vector3& o, const Vector3& d, const Vector3& c, float radius) {
    // Solves t*t + 2*b*t + cc = 0 for the nearer root, which is valid only because d has length 1.
    // With the centre 5 ahead and radius 1, b is -5, cc is 24 and disc is 1, so the entry is at 5
    // - 1 = 4.
    const Vector3 m = o - c;
    const float b = engine::math::Dot(m, d);
    const float cc = engine::math::Dot(m, m) - radius * radius;
    if (cc <= 0.0f)
        return 0.0f;
    // Starting outside and heading away from the centre, the ray could only have met the sphere
    // behind its origin.
    if (b > 0.0f)
        return kMiss;
    const float disc = b * b - cc;
    return disc < 0.0f ? kMiss : -b - std::sqrt(disc);
}

// Takes the nearest of three candidates: the two end spheres and the side of the cylinder between
// them.
float EnterCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b,
                   float radius) {
    const Vector3 ab = b - a;
    const float len = engine::math::Length(ab);
    const Vector3 m = o - a;
    // A capsule without a straight part is a sphere; leaving here also avoids dividing by a
    // near-zero length.
    if (len < 1e-6f)
        return EnterSphere(o, d, a, radius);
    const Vector3 u = ab / len;
    // Clamping picks the nearest point on the axis segment, so the inside test covers the round
    // ends as well as the middle.
    const float along = std::clamp(engine::math::Dot(m, u), 0.0f, len);
    const Vector3 off = m - u * along;
    if (engine::math::Dot(off, off) <= radius * radius)
        return 0.0f;
    float best = std::min(EnterSphere(o, d, a, radius), EnterSphere(o, d, b, radius));
    // The side of the straight middle; its flat ends lie inside the end spheres.
    const Vector3 dp = d - u * engine::math::Dot(d, u);
    // Removing the parts along the axis reduces the side test to a ray against a circle.
    const Vector3 mp = m - u * engine::math::Dot(m, u);
    const float qa = engine::math::Dot(dp, dp);
    // A ray parallel to the axis has almost no sideways part, so it can enter only through an end
    // sphere and the division by qa must be skipped.
    if (qa > 1e-8f) {
        const float qb = engine::math::Dot(mp, dp);
        const float qc = engine::math::Dot(mp, mp) - radius * radius;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            // The quadratic describes an endless cylinder, so a hit counts only where its height
            // along the axis falls between the two ends.
            const float s = engine::math::Dot(m + d * t, u);
            if (t >= 0.0f && s >= 0.0f && s <= len)
                best = std::min(best, t);
        }
    }
    return best;
}

// A box of half extents `e` turned by `q` about `c`.
float EnterBox(const Vector3& o, const Vector3& d, const Vector3& c, const engine::Quaternion& q,
               const Vector3& e) {
    // Working in the box's own frame makes its faces axis-aligned; rotation keeps lengths, so the
    // distance found there also holds in the world.
    const engine::Quaternion inv = glm::inverse(q);
    const Vector3 lo = inv * (o - c);
    const Vector3 ld = inv * d;
    if (std::abs(lo.x) <= e.x && std::abs(lo.y) <= e.y && std::abs(lo.z) <= e.z)
        return 0.0f;
    // Intersects the ray's spans between the three pairs of faces. Starting at 0 rejects boxes
    // behind the origin. For half extent 1 and a start 5 before the centre along one axis, that
    // span is 4 to 6 and the entry is 4.
    float tmin = 0.0f;
    float tmax = kMiss;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces the ray never crosses them, so it either stays between
        // them throughout or misses the box.
        if (std::abs(ld[i]) < 1e-8f) {
            if (std::abs(lo[i]) > e[i])
                return kMiss;
            continue;
        }
        float t1 = (-e[i] - lo[i]) / ld[i];
        float t2 = (e[i] - lo[i]) / ld[i];
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return kMiss;
    }
    return tmin;
}

// Scale is applied to the dimensions here, while the centre goes through the full transform.
// Growth widens the radius of spheres and capsules; a box gains it on each half extent and keeps
// square corners.
float EnterCollider(const engine::Collider& collider, const Vector3& o, const Vector3& d,
                    float grow) {
    const engine::Transform* tr = collider.transform();
    const engine::ShapeDesc desc = collider.shape();
    const engine::ScaledShape shape = engine::ScaleShape(desc, tr->lossyScale());
    const Vector3 c = tr->TransformPoint(desc.center);
    const engine::Quaternion q = tr->rotation();
    switch (shape.kind) {
        case engine::ShapeKind::Sphere:
            return EnterSphere(o, d, c, shape.dims.x + grow);
        case engine::ShapeKind::Capsule: {
            Vector3 axis(0.0f);
            axis[shape.axis] = 1.0f;
            // dims.y is used as the full distance between the capsule's end-sphere centres, so
            // half of it goes each way from the middle.
            const Vector3 half = (q * axis) * (shape.dims.y * 0.5f);
            return EnterCapsule(o, d, c - half, c + half, shape.dims.x + grow);
        }
        case engine::ShapeKind::Box:
            return EnterBox(o, d, c, q, shape.dims + Vector3(grow));
    }
    return kMiss;
}

}  // namespace

void CameraManager::OnCreate() {
    Framework::Camera::CameraManager::OnCreate();
    if (Framework::Game::Motor* motor = Framework::Game::Motor::Instance())
        motor->RegisterModule(this);
}

void CameraManager::OnStart() {
    Framework::Camera::CameraManager::OnStart();
    if (LevelManagement::EventsManager* hub = Modules::Hub()) {
        connections.Connect(hub->OnPlayerSpawned, this, &CameraManager::OnPlayerSpawned);
        connections.Connect(hub->OnPlayerGotDamageAtPoint, this,
                            &CameraManager::OnPlayerGotDamageAtPoint);
        connections.Connect(hub->OnEnemyTowerDie, this, &CameraManager::OnEnemyTowerDie);
        connections.Connect(hub->OnLevelStart, this, &CameraManager::OnLevelStart);
        connections.Connect(hub->OnLevelComplete, this, &CameraManager::OnLevelComplete);
    }
    SetFollowOffsetAbsolute(v3FollowingOffset);
    SetFollowing(true);
}

void CameraManager::OnDisable() {
    Framework::Camera::CameraManager::OnDisable();
    connections.DisconnectAll();
}

void CameraManager::OnLateUpdate() {
    // The base step must come first: the correction below works on the position it leaves, within
    // the same frame.
    Framework::Camera::CameraManager::OnLateUpdate();
    if (!bIsFollowing)
        return;
    const engine::Transform* target = trTarget.get();
    if (!target)
        return;
    engine::Transform* self = transform();
    const Vector3 current = self->position();
    const Vector3 clear =
        ClearPosition(target->position() + Vector3(0.0f, fPivotHeight, 0.0f), current);
    // ClearPosition returns the wanted position unchanged when the way is free, so this exact
    // comparison skips needless writes.
    if (clear != current)
        self->SetPosition(clear);
}

Vector3 CameraManager::ClearPosition(const Vector3& pivot, const Vector3& wanted) const {
    const Vector3 line = wanted - pivot;
    const float length = engine::math::Length(line);
    // With the camera practically on the pivot there is no direction to normalise.
    if (length < 1e-4f)
        return wanted;
    const Vector3 dir = line / length;
    const float clearance = std::max(fObstacleClearance, 0.0f);
    // A sphere around the midpoint encloses the whole line plus the clearance. It also catches
    // colliders well off the line, which the exact tests below discard.
    const int found = engine::Physics::OverlapSphere(pivot + line * 0.5f, length * 0.5f + clearance,
                                                     obstacles.data(), kObstacleRoom, lmObstacles);
    float allowed = length;
    for (int i = 0; i < found; ++i) {
        const engine::Collider* collider = obstacles[static_cast<std::size_t>(i)];
        if (!collider || collider->isTrigger())
            continue;
        // The ungrown shape is tested first to tell a collider that holds the pivot from one that
        // is merely close to it.
        const float surface = EnterCollider(*collider, pivot, dir, 0.0f);
        if (surface <= 0.0f)
            continue;
        // For a line of 10 that meets a flat face head-on at 6, a clearance of 1 gives a stop at
        // 5. If the surface is at 0.6, the grown shape already holds the pivot and the stop
        // becomes 0.3.
        float stop = EnterCollider(*collider, pivot, dir, clearance);
        // The pivot is within the clearance itself: only a line that runs into the obstacle
        // limits the camera, and then to half way.
        if (stop <= 0.0f)
            stop = surface < kMiss ? surface * 0.5f : kMiss;
        allowed = std::min(allowed, stop);
    }
    return allowed < length ? pivot + dir * allowed : wanted;
}

// Resets the win state as well as the target, so a tower from the previous level can't be framed
// by the next win.
void CameraManager::FollowPlayer() {
    bLevelWon = false;
    bFramingWin = false;
    pLastTowerDown = nullptr;
    trLastTower = nullptr;
    SetFollowTarget(trPlayer.get());
    SetFollowOffsetAbsolute(v3FollowingOffset);
}

// Returning early leaves the current target and offset as they are, so the camera stays on the
// player if no tower was framed before.
void CameraManager::FrameLastTower() {
    if (!bFrameLastTowerOnWin || !pLastTowerDown)
        return;
    engine::Transform* tower = Utility::TransformOfComponent(pLastTowerDown);
    if (!tower)
        return;
    trLastTower = tower;
    bFramingWin = true;
    SetFollowTarget(tower);
    // Its top (where the enemies stand and fall from) rests where the player did, below the
    // win banner.
    float rise = 0.0f;
    // The follow target is the tower's origin, so the offset is raised by the height of its top
    // above that. With the default offset and a top 4 above the origin, y becomes 17.5. Without a
    // renderer the rise stays 0.
    if (const engine::Renderer* renderer = tower->gameObject()->GetComponent<engine::Renderer>())
        rise = std::max(renderer->bounds().max().y - tower->position().y, 0.0f);
    SetFollowOffsetAbsolute(v3FollowingOffset + Vector3(0.0f, rise, 0.0f));
}

void CameraManager::OnPlayerSpawned(PlayerCharacterController* character) {
    // Must be stored before FollowPlayer, which reads it as the new target.
    trPlayer = Utility::TransformOfComponent(character);
    FollowPlayer();
}

void CameraManager::OnLevelStart(std::int32_t) {
    FollowPlayer();
}

void CameraManager::OnEnemyTowerDie(EnemyTowerController* tower) {
    if (!tower)
        return;
    // Each later death overwrites the earlier one, so a win frames the most recent tower.
    pLastTowerDown = tower;
    // The win may have been reported first, from inside this same death.
    if (bLevelWon)
        FrameLastTower();
}

// If the win arrives before the final death, this frames an earlier tower or none; OnEnemyTowerDie
// then switches to the final one.
void CameraManager::OnLevelComplete(std::int32_t) {
    bLevelWon = true;
    FrameLastTower();
}

void CameraManager::OnPlayerGotDamageAtPoint(PlayerCharacterController*, engine::Vector3) {
    engine::Camera* cam = camera.get();
    if (!cam)
        return;
    engine::Transform* tr = cam->transform();
    // Has to precede the new shake, since it acts on the tweens of this same transform.
    engine::tween::Complete(tr, false);
    const float duration = engine::Random::Range(kShakeDurationMin, kShakeDurationMax);
    const float strength = engine::Random::Range(kShakeStrengthMin, kShakeStrengthMax);
    const int vibrato = engine::Random::Range(kShakeVibratoMin, kShakeVibratoEnd);
    engine::tween::ShakePosition(tr, duration, strength, vibrato, kShakeRandomness, true);
}

}  // namespace Corvane::Game::Camera
