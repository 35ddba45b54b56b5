#pragma once
// The geometry under a path: a centripetal Catmull-Rom (or straight) curve through control
// points, with an arc-length table that maps fractions of the length to curve parameters.
// Plain data, no engine objects: the path component owns one and feeds it the world scale.
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/content/fields.h"
#include "engine/core/math.h"

namespace engine::splines {

enum class SplineType { CatmullRom, Linear };
PL_ENUM(SplineType, CatmullRom, Linear)

class SplineCurve {
public:
    // `toWorld` is the linear part (rotation and scale) of the owner's world matrix; lengths are
    // measured after it, so they are world lengths. Rebuilding with the same point count reuses
    // the buffers.
    void Build(const std::vector<Vector3>& points, bool closed, SplineType type,
               int samplesPerSegment, const glm::dmat3& toWorld);

    int pointCount() const { return pointCount_; }
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    bool closed() const { return closed_; }
    double length() const { return length_; }

    // Curve parameter u in [0, segmentCount] of a fraction of the length (clamped to 0..1).
    double ParameterAt(double fraction) const;
    // Local position and derivative d/du at a parameter.
    glm::dvec3 Position(double u) const;
    glm::dvec3 Derivative(double u) const;
    // Control point at or before a parameter.
    int PointIndexAt(double u) const;
    // Fraction of the length at which a control point lies (0 for index 0, 1 for the last point
    // of an open curve); indices outside the curve are clamped.
    double FractionOfPoint(int index) const;

private:
    struct Segment {
        glm::dvec3 a{0.0}, b{0.0}, c{0.0}, d{0.0};  // a t^3 + b t^2 + c t + d
    };
    int SegmentOf(double u, double& t) const;
    double Speed(int segment, double t) const;
    double Integrate(int segment, double t0, double t1) const;

    std::vector<Segment> segments_;
    std::vector<double> cumulative_;  // length up to each table entry, samples_ per segment
    glm::dmat3 toWorld_{1.0};
    glm::dvec3 single_{0.0};  // the only point of a curve without segments
    int samples_ = 1;
    int pointCount_ = 0;
    bool closed_ = false;
    double length_ = 0.0;
};

}  // namespace engine::splines
