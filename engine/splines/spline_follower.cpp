/*
 * Moves a transform along a path by distance and reports the ends and junctions it passes.
 * position_ is a fraction of the whole path, while the public fraction methods work within the
 * clip range; ClipFraction and UnclipFraction convert between them. The update callback chosen by
 * updateMethod calls Step, which hands a signed distance to Move. Move splits it into legs that
 * end at a clip bound, gathers junctions leg by leg, places the transform and only then raises
 * events.
 */
#include "engine/splines/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/splines/junction_node.h"
#include "engine/splines/spline_path.h"

namespace engine::splines {

PL_REGISTER_COMPONENT(SplineFollower);

namespace {

constexpr double kEps = 1e-9;  // world units
constexpr std::size_t kPassedReserve = 16;

double Clamp01(double v) {
    // Written so that NaN fails the first test and becomes 0.
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
}

}  // namespace

void SplineFollower::OnCreate() {
    passed_.reserve(kPassedReserve);
    // Set before the rebuild, since Place reads it.
    position_ = UnclipFraction(startFraction);
    if (spline)
        RebuildImmediate();
}

void SplineFollower::OnUpdate() {
    if (updateMethod == UpdateMethod::Update)
        Step(Time::deltaTime());
}

void SplineFollower::OnFixedUpdate() {
    if (updateMethod == UpdateMethod::FixedUpdate)
        Step(Time::deltaTime());
}

void SplineFollower::OnLateUpdate() {
    if (updateMethod == UpdateMethod::LateUpdate)
        Step(Time::deltaTime());
}

void SplineFollower::SetPath(SplinePath* path) {
    spline = path;
    RebuildImmediate();
}

SplinePath* SplineFollower::GetPath() const {
    return spline.get();
}

void SplineFollower::RebuildImmediate() {
    if (SplinePath* path = spline.get())
        path->EnsureBuilt();
    Place();
}

void SplineFollower::ClipBounds(double& lo, double& hi) const {
    const double a = Clamp01(clipFrom), b = Clamp01(clipTo);
    // The clip ends may be given in either order.
    lo = std::min(a, b);
    hi = std::max(a, b);
}

// With a clip range of 0.2 to 0.7, path fraction 0.45 becomes 0.25 / 0.5 = 0.5. An empty range has
// no inner position and gives 0.
double SplineFollower::ClipFraction(double pathFraction) const {
    double lo, hi;
    ClipBounds(lo, hi);
    if (hi <= lo)
        return 0.0;
    return Clamp01((Clamp01(pathFraction) - lo) / (hi - lo));
}

double SplineFollower::UnclipFraction(double clipFraction) const {
    double lo, hi;
    ClipBounds(lo, hi);
    return lo + (hi - lo) * Clamp01(clipFraction);
}

double SplineFollower::GetFraction() const {
    return ClipFraction(position_);
}

void SplineFollower::SetFraction(double fraction) {
    position_ = UnclipFraction(fraction);
    Place();
}

// Computes where a run would end without moving the follower. It stops at the clip ends whatever
// the wrap mode. On a path of length 100 clipped to 0.2 to 0.7, going 10 forward from 0.5 gives
// path fraction 0.45 + 0.1 = 0.55, returned as 0.7.
double SplineFollower::Travel(double from, double distance, Direction dir) const {
    const SplinePath* path = spline.get();
    if (!path)
        return Clamp01(from);
    double lo, hi;
    ClipBounds(lo, hi);
    const double len = path->length();
    if (len <= 0.0 || hi <= lo || !std::isfinite(distance))
        return Clamp01(from);
    const double to = UnclipFraction(from) + Sign(dir) * distance / len;
    return ClipFraction(std::clamp(to, lo, hi));
}

double SplineFollower::CalculateLength(double from, double to) const {
    const SplinePath* path = spline.get();
    return path ? path->CalculateLength(UnclipFraction(from), UnclipFraction(to)) : 0.0;
}

void SplineFollower::Step(float seconds) {
    if (!follow)
        return;
    Move(static_cast<double>(followSpeed) * static_cast<double>(seconds));
}

void SplineFollower::Move(double distance) {
    passed_.clear();
    reachedCount_ = 0;
    SplinePath* path = spline.get();
    if (!path)
        return;
    double lo, hi;
    ClipBounds(lo, hi);
    // The clip range is public and may have changed since the last move.
    position_ = std::clamp(position_, lo, hi);
    const double len = path->length();
    const double span = (hi - lo) * len;

    // A negative distance runs against the direction; a bounce still flips `direction`.
    Direction travel = distance < 0.0 ? Reversed(direction) : direction;
    double remaining = std::isfinite(distance) ? std::abs(distance) : 0.0;
    if (span > kEps) {
        // Extra whole laps end where one lap would; keep one so its ends and junctions are
        // still reported, once.
        const double lap = wrapMode == WrapMode::Loop       ? span
                           : wrapMode == WrapMode::PingPong ? 2.0 * span
                                                            : 0.0;
        // In Loop mode with a span of 10, a distance of 37 becomes 10 + 7 = 17: one full lap, then
        // the same end point.
        if (lap > 0.0 && remaining > lap)
            remaining = lap + std::fmod(remaining - lap, lap);
    } else {
        remaining = 0.0;
    }

    // Each leg records at most one reached end, so the cap on legs also bounds the writes to
    // reached_.
    for (int leg = 0; leg < kMaxLegs && remaining > kEps; ++leg) {
        const bool forward = travel == Direction::Forward;
        const double bound = forward ? hi : lo;
        const double from = position_;
        const double toBound = std::abs(bound - from) * len;
        // The tolerance makes a leg that stops a rounding error short of the bound land exactly on
        // it.
        const bool reaches = remaining >= toBound - kEps;
        if (reaches) {
            position_ = bound;
            remaining = std::max(0.0, remaining - toBound);
        } else {
            position_ = std::clamp(from + Sign(travel) * remaining / len, lo, hi);
            remaining = 0.0;
        }
        // Called before any wrap, so from and position_ still enclose one unbroken run.
        CollectJunctions(*path, from, position_, travel);
        if (!reaches)
            break;
        // A leg that starts on the bound reports nothing, so a follower resting at its end does
        // not raise the event on every step.
        if (toBound > kEps)
            reached_[reachedCount_++] = {forward, forward ? 1.0 : 0.0};
        // A move that ends exactly on a bound stays there; the wrap or bounce waits for the next
        // move with distance left.
        if (remaining <= kEps)
            break;
        switch (wrapMode) {
            case WrapMode::Default:
                remaining = 0.0;
                break;
            case WrapMode::Loop:
                // Jumps to the opposite end without creating a leg, so the jump itself collects no
                // junctions.
                position_ = forward ? lo : hi;
                break;
            case WrapMode::PingPong:
                // Both flip together, because with a negative distance travel runs opposite to
                // direction and must stay so.
                direction = Reversed(direction);
                travel = Reversed(travel);
                break;
        }
    }

    // Placed before any event is raised, so handlers see the transform at its new position. Ends
    // are raised first, then the motion, then the junctions.
    Place();
    for (int i = 0; i < reachedCount_; ++i) {
        if (reached_[i].end)
            onEndReached.Raise(reached_[i].fraction);
        else
            onBeginningReached.Raise(reached_[i].fraction);
    }
    onMotionApplied.Raise();
    if (!passed_.empty())
        onNodesPassed.Raise(std::span<const PassedJunction>(passed_.data(), passed_.size()));
}

void SplineFollower::CollectJunctions(const SplinePath& path, double from, double to,
                                      Direction dir) {
    if (from == to)
        return;
    const bool forward = dir == Direction::Forward;
    // Entries before this index belong to earlier legs and must not be mixed into this one's
    // order.
    const std::size_t first = passed_.size();
    for (const JunctionLink& link : path.junctions()) {
        if (!link.node)
            continue;
        const double p = path.GetPointFraction(link.pointIndex);
        // On a closed path the first point lies at both ends; the half-open test below lets
        // exactly one of the two match.
        const double candidates[2] = {p, path.closed && p <= 0.0 ? 1.0 : -1.0};
        for (double q : candidates) {
            // The start is excluded and the end included, so a junction at 0.4 is reported by a
            // step from 0.2 to 0.4 but not again by the next from 0.4 to 0.6. The filler candidate
            // -1 lies outside the path and cannot match.
            const bool hit = forward ? (from < q && q <= to) : (to <= q && q < from);
            if (!hit)
                continue;
            PassedJunction pj{link.node, link.connectionIndex, link.pointIndex, q};
            // Keep this leg's entries in travel order.
            std::size_t at = passed_.size();
            while (at > first &&
                   (forward ? passed_[at - 1].fraction > q : passed_[at - 1].fraction < q))
                --at;
            passed_.insert(passed_.begin() + static_cast<std::ptrdiff_t>(at), pj);
            break;
        }
    }
}

void SplineFollower::Place() {
    const SplinePath* path = spline.get();
    if (!path)
        return;
    // result_ is refreshed even when neither position nor rotation is applied to the transform.
    path->Evaluate(position_, result_);
    Transform* t = transform();
    if (!t || (!applyPosition && !applyRotation))
        return;
    Vector3 fwd = result_.forward;
    // The two reversals cancel: Backward with a negative speed moves forward along the path.
    const bool backward = (direction == Direction::Backward) != (followSpeed < 0.0f);
    if (faceTravelDirection && backward)
        fwd = -fwd;
    Quaternion rot = math::LookRotation(fwd, result_.up);
    if (rotationOffset != Vector3(0.0f))
        rot = rot * math::Euler(rotationOffset);
    if (applyPosition && applyRotation)
        t->SetPositionAndRotation(result_.position, rot);
    else if (applyPosition)
        t->SetPosition(result_.position);
    else
        t->SetRotation(rot);
}

}  // namespace engine::splines
