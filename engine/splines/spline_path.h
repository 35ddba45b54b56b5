#pragma once
// A path of control points in the local space of its object, open or closed, evaluated by
// fraction of its length. Fractions are proportional to arc length: fraction 0.5 is half way
// along in world units, so lengths and travel are plain arithmetic on the arc-length table.
#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/splines/spline_curve.h"
#include "engine/splines/spline_sample.h"

namespace engine::splines {

class JunctionNode;

// A junction node's connection, registered on the path it names so followers notice passing it.
struct JunctionLink {
    Ref<JunctionNode> node;
    int connectionIndex = 0;
    int pointIndex = 0;
};

class SplinePath : public Component {
    PL_COMPONENT(SplinePath, Component, "engine.splines.SplinePath")
    PL_FIELDS(SplinePath, PL_FIELD(points), PL_FIELD(closed), PL_FIELD(type),
              PL_FIELD(samplesPerSegment))
public:
    // Control points in the object's local space. After editing them in place call Rebuild();
    // the setters below do it for you.
    std::vector<Vector3> points;
    bool closed = false;
    SplineType type = SplineType::CatmullRom;
    // Arc-length table entries per segment between two points.
    int samplesPerSegment = 16;

    void SetPoints(std::vector<Vector3> newPoints);
    void SetPoint(int index, const Vector3& position);
    void SetClosed(bool isClosed);
    // Rebuilds the arc-length table now.
    void Rebuild();
    // Rebuilds only if points, settings or the world scale changed since the last build.
    void EnsureBuilt() const;
    // Changes with every rebuild; mesh generators regenerate when it moves.
    std::uint32_t geometryVersion() const;

    int pointCount() const { return static_cast<int>(points.size()); }
    int segmentCount() const;
    // World length of the whole path.
    double length() const;

    // World-space sample at a fraction (clamped to 0..1).
    SplineSample Evaluate(double fraction) const;
    void Evaluate(double fraction, SplineSample& out) const;
    Vector3 EvaluatePosition(double fraction) const;
    // The same in the object's local space (mesh generation).
    void EvaluateLocal(double fraction, SplineSample& out) const;

    // World length of the stretch between two fractions, in either order; never wraps.
    double CalculateLength(double from = 0.0, double to = 1.0) const;
    // Fraction reached after `distance` world units from `from` in `direction`, stopping at the
    // ends; `moved` receives the distance actually covered.
    double Travel(double from, double distance, Direction direction = Direction::Forward,
                  double* moved = nullptr) const;
    // Fraction at which a control point lies; index clamped to the points.
    double GetPointFraction(int index) const;
    // World-space sample at a control point, with the path's forward there.
    SplineSample GetPointSample(int index) const;

    // Junctions registered by junction nodes (see JunctionNode).
    const std::vector<JunctionLink>& junctions() const { return junctions_.links; }
    void AddJunction(JunctionNode* node, int connectionIndex, int pointIndex);
    void RemoveJunctions(const JunctionNode* node);

protected:
    void OnCreate() override;

private:
    void Sample(double u, double fraction, bool world, SplineSample& out) const;

    // Registrations belong to live nodes; a copied path starts with none and nodes register
    // again when enabled.
    struct Links {
        std::vector<JunctionLink> links;
        Links() = default;
        Links(const Links&) {}
        Links& operator=(const Links&) { return *this; }
    };

    mutable SplineCurve curve_;
    mutable bool dirty_ = true;
    mutable std::uint32_t version_ = 0;
    mutable std::uint32_t builtPose_ = 0;
    mutable std::size_t builtCount_ = 0;
    mutable bool builtClosed_ = false;
    mutable SplineType builtType_ = SplineType::CatmullRom;
    mutable int builtSamples_ = 0;
    mutable glm::dmat3 builtMetric_{1.0};
    Links junctions_;
};

}  // namespace engine::splines
