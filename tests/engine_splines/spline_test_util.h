#pragma once
// Shared set-up for the spline suites: paths on scene objects and a brute-force length.
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/splines/spline_path.h"

namespace spline_test {

inline engine::splines::SplinePath* MakePath(
    engine::Engine& eng, const std::vector<engine::Vector3>& pts, bool closed = false,
    engine::splines::SplineType type = engine::splines::SplineType::CatmullRom,
    const char* name = "path") {
    auto* go = eng.CreateGameObject(name);
    auto* p = go->AddComponent<engine::splines::SplinePath>();
    p->type = type;
    p->closed = closed;
    p->SetPoints(pts);
    return p;
}

// Length of a polyline through `n` + 1 evaluated positions between two fractions.
inline double DenseLength(const engine::splines::SplinePath& p, double from, double to,
                          int n = 100000) {
    double sum = 0.0;
    engine::Vector3 prev = p.EvaluatePosition(from);
    for (int i = 1; i <= n; ++i) {
        const engine::Vector3 cur = p.EvaluatePosition(from + (to - from) * i / n);
        sum += static_cast<double>(glm::length(cur - prev));
        prev = cur;
    }
    return sum;
}

// A straight path of `length` along +Z through evenly spaced points (fraction = z / length).
inline engine::splines::SplinePath* StraightPath(engine::Engine& eng, double length,
                                                 int segments = 1, const char* name = "line") {
    std::vector<engine::Vector3> pts;
    for (int i = 0; i <= segments; ++i)
        pts.emplace_back(0.0f, 0.0f, static_cast<float>(length * i / segments));
    return MakePath(eng, pts, false, engine::splines::SplineType::Linear, name);
}

}  // namespace spline_test
