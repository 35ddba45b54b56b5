#include "engine/render/render_settings.h"

#include <cmath>

namespace engine {

RenderSettings& RenderSettings::Current() {
    return Engine::Current().Extension<RenderSettings>();
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog)
        return 1.0f;
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear:
            if (fogEndDistance <= fogStartDistance)
                return distance < fogStartDistance ? 1.0f : 0.0f;
            return math::Clamp01((fogEndDistance - distance) / (fogEndDistance - fogStartDistance));
        case FogMode::Exponential:
            return math::Clamp01(std::exp(-fogDensity * distance));
        case FogMode::ExponentialSquared: {
            const float d = fogDensity * distance;
            return math::Clamp01(std::exp(-d * d));
        }
    }
    return 1.0f;
}

}  // namespace engine
