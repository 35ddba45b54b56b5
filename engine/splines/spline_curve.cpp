/*
 * Turns control points into one cubic per segment and measures the result in world units. Build
 * must run first: it fills the segments and then the cumulative length table, which integrates the
 * speed of those segments. ParameterAt searches that table to turn a length fraction into a
 * parameter u, whose whole part picks the segment and whose remainder is t within it. Position and
 * Derivative evaluate the cubic at u in local space; only lengths go through toWorld_.
 */
#include "engine/splines/spline_curve.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::splines {
namespace {

// Five-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 9, so a table entry
// spanning a sixteenth of a segment is integrated far below the tolerances callers need.
constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
// Paired with kNodes by index, so the two arrays must keep the same order.
constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};

glm::dvec3 D(const Vector3& v) {
    return glm::dvec3(v.x, v.y, v.z);
}

// Knot interval of centripetal parametrisation; kept above zero so repeated points stay finite.
double Knot(const glm::dvec3& a, const glm::dvec3& b) {
    // The square root of the distance is what makes the spacing centripetal.
    return std::max(std::sqrt(glm::length(b - a)), 1e-6);
}

}  // namespace

void SplineCurve::Build(const std::vector<Vector3>& points, bool closed, SplineType type,
                        int samplesPerSegment, const glm::dmat3& toWorld) {
    const int n = static_cast<int>(points.size());
    pointCount_ = n;
    closed_ = closed && n >= 2;
    toWorld_ = toWorld;
    samples_ = std::max(1, samplesPerSegment);
    single_ = n > 0 ? D(points[0]) : glm::dvec3(0.0);
    // Four points give three segments when open and four when closed, the last one leading back to
    // point 0.
    const int segCount = n < 2 ? 0 : (closed_ ? n : n - 1);
    segments_.resize(static_cast<std::size_t>(segCount));

    // Neighbours past the ends: a closed curve wraps, so with n = 4 index -1 becomes (-1 + 4) % 4
    // = 3. An open one mirrors the inner point through the end point, so points at 0 and 1 get a
    // neighbour at -1.
    auto at = [&](int i) -> glm::dvec3 {
        if (closed_)
            return D(points[static_cast<std::size_t>(((i % n) + n) % n)]);
        if (i < 0)
            return 2.0 * D(points[0]) - D(points[1]);
        if (i >= n)
            return 2.0 * D(points[static_cast<std::size_t>(n - 1)]) -
                   D(points[static_cast<std::size_t>(n - 2)]);
        return D(points[static_cast<std::size_t>(i)]);
    };

    for (int s = 0; s < segCount; ++s) {
        const glm::dvec3 p1 = at(s), p2 = at(s + 1);
        Segment& seg = segments_[static_cast<std::size_t>(s)];
        if (type == SplineType::Linear) {
            seg.a = glm::dvec3(0.0);
            seg.b = glm::dvec3(0.0);
            seg.c = p2 - p1;
            seg.d = p1;
            continue;
        }
        const glm::dvec3 p0 = at(s - 1), p3 = at(s + 2);
        const double t01 = Knot(p0, p1), t12 = Knot(p1, p2), t23 = Knot(p2, p3);
        // Tangents of the centripetal curve at p1 and p2, scaled to the unit parameter interval.
        glm::dvec3 m1 = (p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12;
        glm::dvec3 m2 = (p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23;
        m1 *= t12;
        m2 *= t12;
        // Hermite form expanded to powers of t: the cubic is p1 with slope m1 at t = 0 and p2 with
        // slope m2 at t = 1, so adjoining segments meet.
        seg.a = 2.0 * p1 - 2.0 * p2 + m1 + m2;
        seg.b = -3.0 * p1 + 3.0 * p2 - 2.0 * m1 - m2;
        seg.c = m1;
        seg.d = p1;
    }

    // One entry per sample plus the leading zero: 3 segments of 16 samples make 49. Without
    // segments only the zero remains and the length is 0.
    const std::size_t entries = static_cast<std::size_t>(segCount * samples_) + 1;
    cumulative_.resize(entries);
    cumulative_[0] = 0.0;
    const double h = 1.0 / samples_;
    std::size_t k = 1;
    for (int s = 0; s < segCount; ++s)
        for (int j = 0; j < samples_; ++j, ++k)
            cumulative_[k] = cumulative_[k - 1] + Integrate(s, j * h, (j + 1) * h);
    length_ = cumulative_.back();
}

// Needs at least one segment, which callers check first. The end of the curve belongs to the last
// segment: with 3 segments, u = 3 gives segment 2 and t = 1.
int SplineCurve::SegmentOf(double u, double& t) const {
    const int count = segmentCount();
    int s = static_cast<int>(std::floor(u));
    s = std::clamp(s, 0, count - 1);
    t = std::clamp(u - s, 0.0, 1.0);
    return s;
}

double SplineCurve::Speed(int segment, double t) const {
    const Segment& s = segments_[static_cast<std::size_t>(segment)];
    const glm::dvec3 d = (3.0 * s.a * t + 2.0 * s.b) * t + s.c;
    // The derivative is transformed before its length is taken, so non-uniform scale counts
    // correctly for each direction.
    return glm::length(toWorld_ * d);
}

// Maps the nodes from [-1, 1] onto [t0, t1]; the factor half rescales the sum to that interval.
double SplineCurve::Integrate(int segment, double t0, double t1) const {
    const double half = 0.5 * (t1 - t0), mid = 0.5 * (t1 + t0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kWeights[i] * Speed(segment, mid + half * kNodes[i]);
    return sum * half;
}

double SplineCurve::ParameterAt(double fraction) const {
    const int count = segmentCount();
    if (count == 0)
        return 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // All points coincide in world space, so the fraction is spread evenly over the segments
    // instead of dividing by zero.
    if (length_ <= 0.0)
        return fraction * count;
    const double target = fraction * length_;
    const std::size_t last = cumulative_.size() - 2;  // index of the last table interval
    // Finds the first entry beyond the target and steps back one. With a table of 0, 2, 5 a target
    // of 3 finds index 2 and uses interval 1; a target of 5 finds the end and is capped to
    // interval 1 too.
    std::size_t j = static_cast<std::size_t>(
        std::upper_bound(cumulative_.begin(), cumulative_.end(), target) - cumulative_.begin());
    j = j == 0 ? 0 : std::min(j - 1, last);
    const double s0 = cumulative_[j], s1 = cumulative_[j + 1];
    const double h = 1.0 / samples_;
    // With 16 samples per segment, interval 18 lies in segment 1 and starts at t = 2/16.
    const int segment = static_cast<int>(j) / samples_;
    const double t0 = static_cast<double>(static_cast<int>(j) % samples_) * h;
    if (s1 <= s0)
        return segment + t0;
    const double rest = target - s0;
    // Start from the linear guess inside the table interval and refine with Newton's method on
    // the arc-length integral; two or three steps reach double precision.
    double t = t0 + h * (rest / (s1 - s0));
    for (int it = 0; it < 4; ++it) {
        const double f = Integrate(segment, t0, t) - rest;
        if (std::abs(f) < 1e-10 * std::max(1.0, length_))
            break;
        // The speed is the derivative of the length integral, hence the Newton divisor. Where the
        // curve nearly stops, the current estimate is kept.
        const double speed = Speed(segment, t);
        if (speed <= 1e-12)
            break;
        t = std::clamp(t - f / speed, t0, t0 + h);
    }
    return segment + t;
}

glm::dvec3 SplineCurve::Position(double u) const {
    if (segments_.empty())
        return single_;
    double t;
    const Segment& s = segments_[static_cast<std::size_t>(SegmentOf(u, t))];
    return ((s.a * t + s.b) * t + s.c) * t + s.d;
}

glm::dvec3 SplineCurve::Derivative(double u) const {
    if (segments_.empty())
        return glm::dvec3(0.0);
    double t;
    const Segment& s = segments_[static_cast<std::size_t>(SegmentOf(u, t))];
    return (3.0 * s.a * t + 2.0 * s.b) * t + s.c;
}

int SplineCurve::PointIndexAt(double u) const {
    const int count = segmentCount();
    if (count == 0)
        return 0;
    // At u = count an open curve yields its last point, while a closed one wraps round to point 0.
    int i = static_cast<int>(std::floor(std::clamp(u, 0.0, static_cast<double>(count))));
    if (closed_)
        return i % pointCount_;
    return std::min(i, pointCount_ - 1);
}

double SplineCurve::FractionOfPoint(int index) const {
    const int count = segmentCount();
    if (count == 0)
        return 0.0;
    index = std::clamp(index, 0, pointCount_ - 1);
    if (length_ <= 0.0)
        return static_cast<double>(index) / count;
    // Each control point falls exactly on a table entry, so no search is needed. On a closed curve
    // the last point stays short of the full length, as one more segment follows it.
    return cumulative_[static_cast<std::size_t>(index * samples_)] / length_;
}

}  // namespace engine::splines
