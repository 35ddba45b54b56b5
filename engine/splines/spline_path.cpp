/*
 * Turns control points into world or local samples addressed by fraction of arc length. A sample
 * query first brings the arc-length table up to date, then converts the clamped fraction to a
 * curve parameter that counts one per segment, and derives the position and a perpendicular frame
 * from it. Rebuilding is lazy: setters mark the table stale and the next query refreshes it, which
 * is why the cached state is mutable. Junction links are kept apart and do not affect the curve.
 */
#include "engine/splines/spline_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/core/transform.h"
#include "engine/splines/junction_node.h"

namespace engine::splines {

PL_REGISTER_COMPONENT(SplinePath);

namespace {

double Clamp01(double v) {
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;  // NaN lands on 0
}

glm::dmat3 LinearPart(const Transform* t) {
    return t ? glm::dmat3(glm::mat3(t->localToWorld())) : glm::dmat3(1.0);
}

// Lengths depend only on L^T L, so moving or turning the object keeps the table.
glm::dmat3 Metric(const glm::dmat3& l) {
    return glm::transpose(l) * l;
}

bool SameMetric(const glm::dmat3& a, const glm::dmat3& b) {
    double scale = 0.0, diff = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            scale = std::max(scale, std::abs(a[c][r]));
            diff = std::max(diff, std::abs(a[c][r] - b[c][r]));
        }
    return diff <= 1e-9 * std::max(scale, 1.0);
}

Vector3 F(const glm::dvec3& v) {
    return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

}  // namespace

void SplinePath::OnCreate() {
    EnsureBuilt();
}

void SplinePath::SetPoints(std::vector<Vector3> newPoints) {
    points = std::move(newPoints);
    // EnsureBuilt compares the number of points, not their positions, so an edit that keeps the
    // count needs this flag.
    dirty_ = true;
}

void SplinePath::SetPoint(int index, const Vector3& position) {
    if (index < 0 || index >= pointCount())
        return;
    points[static_cast<std::size_t>(index)] = position;
    dirty_ = true;
}

void SplinePath::SetClosed(bool isClosed) {
    if (closed != isClosed)
        dirty_ = true;
    closed = isClosed;
}

void SplinePath::Rebuild() {
    dirty_ = true;
    EnsureBuilt();
}

void SplinePath::EnsureBuilt() const {
    const Transform* t = transform();
    bool rebuild = dirty_ || builtCount_ != points.size() || builtClosed_ != closed ||
                   builtType_ != type || builtSamples_ != samplesPerSegment;
    glm::dmat3 linear(1.0);
    bool haveLinear = false;
    if (!rebuild && t && t->poseVersion() != builtPose_) {
        linear = LinearPart(t);
        haveLinear = true;
        if (!SameMetric(Metric(linear), builtMetric_))
            rebuild = true;
        // Recorded even when the metric matched, so the same pose is not compared again on the
        // next query.
        builtPose_ = t->poseVersion();
    }
    if (!rebuild)
        return;
    if (!haveLinear)
        linear = LinearPart(t);
    curve_.Build(points, closed, type, samplesPerSegment, linear);
    dirty_ = false;
    builtCount_ = points.size();
    builtClosed_ = closed;
    builtType_ = type;
    builtSamples_ = samplesPerSegment;
    builtMetric_ = Metric(linear);
    builtPose_ = t ? t->poseVersion() : 0;
    ++version_;
}

std::uint32_t SplinePath::geometryVersion() const {
    // Refreshing first lets a caller that compares versions see edits not yet built; returning
    // version_ alone would hide them until some other query.
    EnsureBuilt();
    return version_;
}

int SplinePath::segmentCount() const {
    EnsureBuilt();
    return curve_.segmentCount();
}

double SplinePath::length() const {
    EnsureBuilt();
    return curve_.length();
}

void SplinePath::Sample(double u, double fraction, bool world, SplineSample& out) const {
    const int segments = curve_.segmentCount();
    // Land exactly on a control point when rounding left us a hair before it.
    const double nearest = std::round(u);
    if (std::abs(u - nearest) < 1e-9)
        u = nearest;
    glm::dvec3 p = curve_.Position(u);
    glm::dvec3 d = curve_.Derivative(u);
    // Coincident points can leave no usable derivative, so the direction comes from a short chord
    // around u. At u = 0 the chord runs from 0 to 0.0001, since both ends are kept within the
    // curve.
    if (glm::length(d) < 1e-9 && segments > 0) {
        const double a = std::max(u - 1e-4, 0.0), b = std::min(u + 1e-4, double(segments));
        d = curve_.Position(b) - curve_.Position(a);
    }
    Vector3 pos = F(p), fwd = F(d);
    Vector3 upRef = math::kUp, rightRef = math::kRight, fwdRef = math::kForward;
    if (world) {
        if (const Transform* t = transform()) {
            const Matrix4& m = t->localToWorld();
            const glm::mat3 l(m);
            pos = Vector3(m * Vector4(pos, 1.0f));
            fwd = l * fwd;
            upRef = l * upRef;
            rightRef = l * rightRef;
            fwdRef = l * fwdRef;
        }
    }
    fwd = math::Normalized(fwd);
    // A unit vector has length 1, so anything under 0.5 means no direction was found, as with a
    // single point; the object's forward stands in.
    if (glm::length(fwd) < 0.5f)
        fwd = math::Normalized(fwdRef);
    upRef = math::Normalized(upRef);
    // The cross product's length is the sine of the angle between up and tangent; below 1e-4,
    // about 0.006 degrees, it is too short to give a reliable direction.
    Vector3 right = math::Cross(upRef, fwd);
    if (glm::length(right) < 1e-4f)  // tangent along the object's up: use its right instead
        right = rightRef - fwd * math::Dot(rightRef, fwd);
    right = math::Normalized(right);
    out.position = pos;
    out.forward = fwd;
    // Up is derived again from the other two, so on a climb it tilts back to stay perpendicular to
    // the tangent.
    out.up = math::Normalized(math::Cross(fwd, right));
    out.fraction = fraction;
    out.pointIndex = curve_.PointIndexAt(u);
}

void SplinePath::Evaluate(double fraction, SplineSample& out) const {
    EnsureBuilt();
    fraction = Clamp01(fraction);
    Sample(curve_.ParameterAt(fraction), fraction, true, out);
}

SplineSample SplinePath::Evaluate(double fraction) const {
    SplineSample s;
    Evaluate(fraction, s);
    return s;
}

Vector3 SplinePath::EvaluatePosition(double fraction) const {
    EnsureBuilt();
    const glm::dvec3 p = curve_.Position(curve_.ParameterAt(Clamp01(fraction)));
    const Transform* t = transform();
    return t ? t->TransformPoint(F(p)) : F(p);
}

void SplinePath::EvaluateLocal(double fraction, SplineSample& out) const {
    EnsureBuilt();
    fraction = Clamp01(fraction);
    Sample(curve_.ParameterAt(fraction), fraction, false, out);
}

double SplinePath::CalculateLength(double from, double to) const {
    return std::abs(Clamp01(to) - Clamp01(from)) * length();
}

double SplinePath::Travel(double from, double distance, Direction direction, double* moved) const {
    from = Clamp01(from);
    const double len = length();
    // A path without length would divide by zero below, and an infinite or NaN distance has no
    // meaningful target, so both stay at the clamped start.
    if (len <= 0.0 || !std::isfinite(distance)) {
        if (moved)
            *moved = 0.0;
        return from;
    }
    // With a length of 20, going 5 units forward from 0.9 aims at 1.15, which clamps to 1, and
    // `moved` reports 2. A negative distance runs against the direction.
    const double to = Clamp01(from + Sign(direction) * distance / len);
    if (moved)
        *moved = std::abs(to - from) * len;
    return to;
}

double SplinePath::GetPointFraction(int index) const {
    EnsureBuilt();
    return curve_.FractionOfPoint(index);
}

SplineSample SplinePath::GetPointSample(int index) const {
    EnsureBuilt();
    SplineSample s;
    if (points.empty())
        return s;
    index = std::clamp(index, 0, pointCount() - 1);
    // Each segment spans one unit of the parameter, so a point's index is also its parameter.
    Sample(static_cast<double>(index), curve_.FractionOfPoint(index), true, s);
    s.pointIndex = index;
    return s;
}

// Keeps one link per node and connection, so registering again moves it to the new point. Links
// whose node is gone are dropped on the way.
void SplinePath::AddJunction(JunctionNode* node, int connectionIndex, int pointIndex) {
    if (!node)
        return;
    auto& links = junctions_.links;
    std::erase_if(links, [](const JunctionLink& l) { return !l.node; });
    for (auto& l : links)
        if (l.node.get() == node && l.connectionIndex == connectionIndex) {
            l.pointIndex = pointIndex;
            return;
        }
    links.push_back({Ref<JunctionNode>(node), connectionIndex, pointIndex});
}

void SplinePath::RemoveJunctions(const JunctionNode* node) {
    std::erase_if(junctions_.links,
                  [node](const JunctionLink& l) { return !l.node || l.node.get() == node; });
}

}  // namespace engine::splines
