/*
 * Simulates particles whose live members fill the first count_ entries of buffer_, with no gaps.
 * Creation seeds the random numbers and sizes the buffer, and enabling lists the system with the
 * render world, which drives Simulate. Each step first ages and moves the live particles, then
 * emits new ones and advances the cycle clock. Changes to the particles only mark the bounds
 * stale; the box is rebuilt when it is next asked for.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/dmath.h"
#include "engine/core/engine.h"
#include "engine/render/render_world.h"

namespace engine {

PL_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

// Copies the settings only; particles, clock, random state and listing keep their defaults, so the
// copy does not take itself for listed. A new setting must be added here by hand or copies lose
// it.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      gravityModifier(o.gravityModifier),
      maxParticles(o.maxParticles),
      simulationSpace(o.simulationSpace),
      useUnscaledTime(o.useUnscaledTime),
      emissionEnabled(o.emissionEnabled),
      rateOverTime(o.rateOverTime),
      shape(o.shape),
      shapeAngle(o.shapeAngle),
      shapeRadius(o.shapeRadius),
      randomSeed(o.randomSeed),
      material(o.material),
      materialAsset(o.materialAsset) {}

ParticleSystem::~ParticleSystem() {
    if (listing_.world)
        listing_.world->Remove(this);
}

void ParticleSystem::OnCreate() {
    if (!material && materialAsset)
        material = materialAsset->material();
    std::uint64_t seed = randomSeed;
    if (seed == 0) {
        const Engine* e = gameObject() ? gameObject()->engine() : nullptr;
        // The id index gives systems under the same engine seed different sequences; without an
        // engine the base seed is 1.
        seed = (e ? e->config().seed : 1) * 0x9E3779B97F4A7C15ull + id().index;
    }
    random_.Seed(seed);
    EnsureCapacity();
}

void ParticleSystem::OnEnable() {
    if (GameObject* go = gameObject(); go && go->engine())
        RenderWorld::Of(*go->engine()).Add(this);
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    // Particles vanish with their object; enabling it again starts afresh.
    Stop(true);
    if (listing_.world)
        listing_.world->Remove(this);
}

// Runs on creation, Play and Emit, so a changed maxParticles waits for one of these. Cutting 1000
// to 100 with 300 alive keeps the first 100, and a negative limit counts as 0. Resizing can
// invalidate a span from particles().
void ParticleSystem::EnsureCapacity() {
    const auto cap = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (buffer_.size() != cap) {
        buffer_.resize(cap);
        buffer_.shrink_to_fit();
        count_ = std::min(count_, cap);
    }
}

void ParticleSystem::Play() {
    EnsureCapacity();
    // Playing again mid-cycle restarts neither the clock nor the random sequence.
    if (playing_)
        return;
    // A fixed seed repeats the same particles on every play.
    if (randomSeed != 0)
        random_.Seed(randomSeed);
    playing_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear)
        Clear();
}

void ParticleSystem::Clear() {
    count_ = 0;
    MarkBounds();
}

bool ParticleSystem::isEmitting() const {
    return playing_ && emissionEnabled && (looping || time_ < duration);
}

void ParticleSystem::EmitOne() {
    // A full buffer drops the particle before any random number is drawn.
    if (count_ >= buffer_.size())
        return;
    Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape == ParticleShape::Sphere) {
        pos = random_.InsideUnitSphere() * shapeRadius;
        dir = math::Normalized(pos);
        if (dir == Vector3(0.0f))
            dir = Vector3(0.0f, 0.0f, 1.0f);
    } else {
        // A point on the disc, heading away from the axis in proportion to its distance, so the
        // rim leaves at the cone's angle.
        const float a = random_.Range(0.0f, 2.0f * math::kPi);
        // The square root spreads points evenly over the disc: a value of 0.25 gives r = 0.5, and
        // the inner half of the radius holds a quarter of the area.
        const float r = std::sqrt(random_.Value());
        const Vector3 radial(engine::dmath::cos(a) * r, engine::dmath::sin(a) * r, 0.0f);
        pos = radial * shapeRadius;
        // The tangent grows without bound towards 90 degrees, hence the clamp. At 25 degrees
        // spread is about 0.466, so a rim particle leaves at 25 degrees and one at half radius at
        // about 13.
        const float spread =
            engine::dmath::tan(math::Clamp(shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
        dir = math::Normalized(Vector3(radial.x * spread, radial.y * spread, 1.0f));
    }
    Vector3 vel = dir * startSpeed;
    // World-space particles are converted once, at birth, so later movement of the emitter does
    // not carry them along.
    if (simulationSpace == ParticleSimulationSpace::World && transform()) {
        pos = transform()->TransformPoint(pos);
        vel = transform()->TransformDirection(vel);
    }
    Particle& p = buffer_[count_++];
    p.position = pos;
    p.velocity = vel;
    p.color = startColor;
    p.size = startSize;
    p.lifetime = std::max(startLifetime, 0.0f);
    p.age = 0.0f;
}

void ParticleSystem::Emit(int count) {
    EnsureCapacity();
    for (int i = 0; i < count; ++i)
        EmitOne();
    MarkBounds();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f)
        dt = 0.0f;
    // Age and move the live ones; the dead are replaced by the last live one.
    Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
    // Gravity points down in the world, so local particles need it turned into the emitter's own
    // axes.
    if (simulationSpace == ParticleSimulationSpace::Local && transform())
        gravity = transform()->InverseTransformDirection(gravity);
    for (std::size_t i = 0; i < count_;) {
        Particle& p = buffer_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i stays put so that the particle moved into this slot is aged in the same step. This
            // does not preserve the order of particles.
            p = buffer_[--count_];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (playing_) {
        const bool inCycle = looping || time_ < duration;
        if (inCycle && emissionEnabled && rateOverTime > 0.0f) {
            // Only the part of the step inside a one-shot cycle emits.
            const float span = looping ? dt : std::min(dt, duration - time_);
            // The fraction carries over between steps: at 10 per second and steps of 0.25 s, 2.5
            // emits 2 and keeps 0.5, then 3.0 emits 3.
            emitCarry_ += rateOverTime * span;
            const float whole = std::floor(emitCarry_);
            emitCarry_ -= whole;
            for (int i = 0, n = static_cast<int>(whole); i < n; ++i)
                EmitOne();
        }
        // The clock runs even while emission is off. A looping cycle of 5 s wraps 5.1 to 0.1, and
        // the duration test avoids fmod by zero.
        time_ += dt;
        if (looping && duration > 0.0f)
            time_ = std::fmod(time_, duration);
        // A one-shot system counts as playing until its last particle has died.
        if (!looping && time_ >= duration && count_ == 0)
            playing_ = false;
    }
    MarkBounds();
}

void ParticleSystem::UpdateBounds() const {
    boundsStale_ = false;
    const Matrix4* toWorld = simulationSpace == ParticleSimulationSpace::Local && transform()
                                 ? &transform()->localToWorld()
                                 : nullptr;
    if (count_ == 0) {
        bounds_ = Bounds(transform() ? transform()->position() : Vector3(0.0f), Vector3(0.0f));
        return;
    }
    // Starting from the first particle needs count_ above zero, which the early return ensures.
    Vector3 mn = buffer_[0].position, mx = mn;
    float maxSize = 0.0f;
    for (std::size_t i = 0; i < count_; ++i) {
        mn = glm::min(mn, buffer_[i].position);
        mx = glm::max(mx, buffer_[i].position);
        maxSize = std::max(maxSize, buffer_[i].size);
    }
    Bounds b = Bounds::FromMinMax(mn, mx);
    // Positions are particle centres, so the box grows by the largest size, before any transform
    // to world space.
    b.Expand(maxSize);
    bounds_ = toWorld ? b.Transformed(*toWorld) : b;
}

}  // namespace engine
