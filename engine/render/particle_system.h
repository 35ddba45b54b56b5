#pragma once
// A particle emitter simulated on the CPU in a fixed-capacity buffer (maxParticles, allocated when
// the system is created or played, never per frame), so a backend can upload the live particles as
// they are. The render world steps every listed system once per frame in the render step.
//
// Emission can be switched on and off while playing: off stops new particles, the live ones run
// out their lifetime. Stop() ends playing the same way; Clear() removes the live particles.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/material_asset.h"
#include "engine/render/render_listing.h"

namespace engine {

struct Particle {
    Vector3 position{0.0f};  // in the simulation space
    Vector3 velocity{0.0f};
    Color color{1.0f};
    float size = 1.0f;
    float lifetime = 1.0f;  // seconds it lives in all
    float age = 0.0f;       // seconds since it was emitted
};

enum class ParticleSimulationSpace : std::uint8_t { Local, World };
PL_ENUM(ParticleSimulationSpace, Local, World)
enum class ParticleShape : std::uint8_t { Cone, Sphere };
PL_ENUM(ParticleShape, Cone, Sphere)

class ParticleSystem : public Component {
    PL_COMPONENT(ParticleSystem, Component, "engine.ParticleSystem")
    PL_FIELDS(ParticleSystem, PL_FIELD(duration), PL_FIELD(looping), PL_FIELD(playOnAwake),
              PL_FIELD(startLifetime), PL_FIELD(startSpeed), PL_FIELD(startSize),
              PL_FIELD(startColor, FieldAs::Color), PL_FIELD(gravityModifier),
              PL_FIELD(maxParticles), PL_FIELD(simulationSpace), PL_FIELD(useUnscaledTime),
              PL_FIELD(emissionEnabled), PL_FIELD(rateOverTime), PL_FIELD(shape),
              PL_FIELD(shapeAngle), PL_FIELD(shapeRadius), PL_FIELD(materialAsset))
public:
    ParticleSystem() = default;
    // A copy starts empty and stopped; it plays on enable like any other.
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    // Main
    float duration = 5.0f;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;  // play when enabled
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1.0f};
    float gravityModifier = 0.0f;  // times 9.81 units/s² down
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useUnscaledTime = false;
    // Emission
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;  // particles per second
    // Shape: a cone opening along local +Z from a disc, or a sphere emitting outwards.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // degrees, cone
    float shapeRadius = 1.0f;
    // Non-zero: every Play() restarts this sequence. 0: seeded once from the engine's seed and
    // this system's id. Either way runs repeat without drawing from the game's random numbers.
    std::uint32_t randomSeed = 0;
    std::shared_ptr<Material> material;
    // Authored material; gives `material` its shared material on creation when code set none.
    Ref<MaterialAsset> materialAsset;

    void Play();
    void Stop(bool clear = false);
    void Clear();
    // Emits now, up to the free capacity, regardless of emission and playing.
    void Emit(int count);
    // Advances the simulation; the render world calls it once per frame.
    void Simulate(float dt);

    void SetEmissionEnabled(bool on) { emissionEnabled = on; }
    // Playing, or still holding live particles of a finished non-looping cycle.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    bool isAlive() const { return playing_ || count_ > 0; }
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(count_); }
    int capacity() const { return static_cast<int>(buffer_.size()); }
    std::span<const Particle> particles() const { return {buffer_.data(), count_}; }
    // World-space box around the live particles (empty at the object when there are none).
    // Worked out when asked: only culling reads it, and a run that draws nothing never does.
    const Bounds& bounds() const {
        if (boundsStale_)
            UpdateBounds();
        return bounds_;
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    void EnsureCapacity();
    void EmitOne();
    void UpdateBounds() const;
    void MarkBounds() { boundsStale_ = true; }

    std::vector<Particle> buffer_;
    std::size_t count_ = 0;
    RandomGenerator random_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = true;
    RenderListing listing_;
};

}  // namespace engine
