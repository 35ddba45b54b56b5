/*
 * Turns seconds spent in a state into a clip-local time, and evaluates a single curve at a given
 * time. Both functions depend on their arguments alone. Sampling needs keys in ascending time
 * order and holds the first or last key outside their range.
 */
#include <algorithm>
#include <cmath>

#include "engine/animation/animator_controller.h"

namespace engine {

float ClipTime(const AnimationClip& clip, double time) {
    const double d = clip.duration;
    // With duration 0.6, a time of 1.5 gives 0.3 when looping and 0.6 otherwise; fmod keeps the
    // dividend's sign, so -0.2 is wrapped to 0.4 below.
    double local = clip.loop ? std::fmod(time, d) : std::min(time, d);
    if (local < 0.0)
        local = clip.loop ? local + d : 0.0;
    return static_cast<float>(local);
}

PoseValue SampleCurve(const PoseCurve& curve, float t) {
    const auto& keys = curve.keys;
    PoseValue out;
    if (keys.empty())
        return out;
    // Finds the first key strictly later than t, so the division below has a positive divisor even
    // where keys share a time.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const PoseKey& key) { return v < key.time; });
    const PoseKey* a = nullptr;
    const PoseKey* b = nullptr;
    float u = 0.0f;
    if (next == keys.begin()) {
        a = b = &keys.front();
    } else if (next == keys.end()) {
        a = b = &keys.back();
    } else {
        a = &*(next - 1);
        b = &*next;
        u = (t - a->time) / (b->time - a->time);
        if (curve.interpolation == CurveInterpolation::Smooth)
            u = u * u * (3.0f - 2.0f * u);
        else if (curve.interpolation == CurveInterpolation::Step)
            u = 0.0f;
    }
    if (curve.property == CurveProperty::LocalRotation)
        out.rotation = glm::normalize(engine::math::SlerpUnclamped(a->rotation, b->rotation, u));
    else
        out.value = glm::mix(a->value, b->value, u);
    return out;
}

}  // namespace engine
