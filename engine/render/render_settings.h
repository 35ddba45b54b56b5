#pragma once
// Scene-wide look of the engine's world: fog, ambient light and the sky material.
#include <cstdint>
#include <memory>

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class Light;

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };
PL_ENUM(FogMode, Linear, Exponential, ExponentialSquared)

// FogFactor in one form without branches, for shaders: clamp(ramp d + offset, 0, 1) times
// 2^-(linear d + square d^2) for a distance d >= 0.
struct FogCoefficients {
    float ramp = 0.0f;
    float offset = 1.0f;
    float linear = 0.0f;
    float square = 0.0f;
    float Factor(float distance) const;
};

class RenderSettings final : public EngineExtension {
public:
    explicit RenderSettings(Engine& engine) { (void)engine; }
    // The settings of the current engine.
    static RenderSettings& Current();

    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;  // linear fog
    float fogEndDistance = 300.0f;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    std::shared_ptr<Material> skybox;  // its "_TintColor" tints the sky
    Ref<Light> sun;                    // empty: the render world's first directional light

    // How much of a surface's own colour is left at this distance from the eye: 1 without fog,
    // falling to 0 in thick fog.
    float FogFactor(float distance) const;
    FogCoefficients ShaderFog() const;
};

}  // namespace engine
