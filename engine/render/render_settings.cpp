/*
 * Works out how much of a surface's own colour is left at a given distance in fog. FogFactor
 * branches on the fog mode, while ShaderFog folds the same settings into four coefficients that
 * Factor evaluates without branches. Both describe the same curves, so a change to one mode has to
 * be made in both.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dmath.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
    return Engine::Current().Extension<RenderSettings>();
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog)
        return 1.0f;
    // Without this the squared mode would fog a distance of -50 as much as 50.
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear:
            // Also keeps the division below from meeting a zero range.
            if (fogEndDistance <= fogStartDistance)
                return distance < fogStartDistance ? 1.0f : 0.0f;
            return math::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential:
            return math::Clamp01(engine::dmath::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            return math::Clamp01(engine::dmath::exp(-d * d));
        }
    }
    return 1.0f;
}

float FogCoefficients::Factor(float distance) const {
    const float d = std::max(distance, 0.0f);
    // Linear fog from 0 to 300 has ramp -1/300 and offset 1, so distance 150 gives 0.5 times 2^0.
    // In the exponential modes the clamped part stays 1.
    return math::Clamp01(ramp * d + offset) * engine::dmath::exp2(-(linear + square * d) * d);
}

FogCoefficients RenderSettings::ShaderFog() const {
    // Turns a power of e into one of 2: e^-x equals 2^(-x log2 e).
    constexpr float kLog2e = 1.44269504f;
    // A linear fog with no range is a step at its start: a ramp steep enough to be one.
    constexpr float kStep = 1e20f;
    FogCoefficients k;
    if (!fog)
        return k;
    switch (fogMode) {
        case FogMode::Linear:
            if (fogEndDistance <= fogStartDistance) {
                k.ramp = -kStep;
                k.offset = fogStartDistance * kStep;
            } else {
                const float range = fogEndDistance - fogStartDistance;
                k.ramp = -1.0f / range;
                k.offset = fogEndDistance / range;
            }
            break;
        case FogMode::Exponential:
            k.linear = fogDensity * kLog2e;
            break;
        case FogMode::ExponentialSquared:
            k.square = fogDensity * fogDensity * kLog2e;
            break;
    }
    return k;
}

}  // namespace engine
