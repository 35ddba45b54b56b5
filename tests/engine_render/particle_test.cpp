#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The headless frame is 1/60 s; rates here are chosen to emit whole particles per frame.
class ParticleTest : public testing_support::EngineTest {
protected:
    ParticleSystem* Make(float rate, float lifetime, bool playOnAwake = true) {
        // Set up while inactive, as content would, so playOnAwake is read on the first enable.
        GameObject* go = eng->CreateGameObject("fx");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = rate;
        ps->startLifetime = lifetime;
        ps->playOnAwake = playOnAwake;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateWithinCapacity) {
    ParticleSystem* ps = Make(60.0f, 10.0f);
    ps->maxParticles = 50;
    ps->Stop(true);
    ps->Play();  // the buffer takes the new capacity when played
    EXPECT_EQ(ps->capacity(), 50);
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_TRUE(ps->isEmitting());
    Frames(40);
    EXPECT_EQ(ps->particleCount(), 50);  // full: the rest are dropped
    EXPECT_EQ(ps->capacity(), 50);
    for (const Particle& p : ps->particles()) {
        EXPECT_EQ(p.color, ps->startColor);
        EXPECT_FLOAT_EQ(p.size, ps->startSize);
        EXPECT_NEAR(glm::length(p.velocity), ps->startSpeed, 1e-4f);
    }
}

TEST_F(ParticleTest, EmissionOffLetsTheLiveOnesRunOut) {
    // A particle lives 31 frames (0.51 s).
    ParticleSystem* ps = Make(60.0f, 0.51f);
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 20);
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 31);
    ps->SetEmissionEnabled(false);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Frames(15);
    EXPECT_EQ(ps->particleCount(), 16);
    Frames(16);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->SetEmissionEnabled(true);
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 3);
    for (const Particle& p : ps->particles())
        EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticleTest, StopClearAndPlay) {
    ParticleSystem* ps = Make(60.0f, 10.0f);
    Frames(10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 10);  // stopped: no new ones, the old ones live on
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), 4);  // emitting by hand works while stopped
    ps->Play();
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleTest, PlaysOnEnableAndClearsOnDisable) {
    ParticleSystem* ps = Make(60.0f, 10.0f);
    Frames(5);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Frames(5);
    EXPECT_EQ(RenderWorld::Of(*eng).particleSystems().size(), 0u);
    ps->gameObject()->SetActive(true);  // a pooled effect shown again starts afresh
    EXPECT_TRUE(ps->isPlaying());
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 2);

    ParticleSystem* idle = Make(60.0f, 10.0f, false);
    Frames(5);
    EXPECT_FALSE(idle->isPlaying());
    EXPECT_EQ(idle->particleCount(), 0);
}

TEST_F(ParticleTest, OneShotEndsAfterItsDurationAndLastParticle) {
    // Emits on frames 1-29 (0.49 s); a particle lives 16 frames (0.26 s).
    ParticleSystem* ps = Make(60.0f, 0.26f);
    ps->looping = false;
    ps->duration = 0.49f;
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 15);
    EXPECT_FALSE(ps->isEmitting());
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, MovesWithGravityInWorldSpace) {
    ParticleSystem* ps = Make(0.0f, 10.0f);
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->gameObject()->transform()->SetLocalPosition(Vector3(0, 100, 0));
    ps->startSpeed = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->shapeRadius = 0.0f;
    ps->Emit(1);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->particles()[0].position, Vector3(0, 100, 0));
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-4f);
    EXPECT_LT(p.position.y, 100.0f);
    EXPECT_TRUE(ps->bounds().Contains(p.position));
    // Moving the emitter leaves world-space particles where they are.
    ps->gameObject()->transform()->SetLocalPosition(Vector3(50, 0, 0));
    ps->Simulate(0.0f);
    EXPECT_NEAR(ps->particles()[0].position.x, 0.0f, 1e-6f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    ParticleSystem* a = Make(60.0f, 10.0f);
    ParticleSystem* b = Make(60.0f, 10.0f);
    Frames(5);
    // Different systems draw differently...
    EXPECT_NE(a->particles()[0].velocity, b->particles()[0].velocity);
    // ...but a fixed seed repeats on every play.
    a->randomSeed = b->randomSeed = 7;
    for (ParticleSystem* ps : {a, b}) {
        ps->Stop(true);
        ps->Play();
    }
    Frames(5);
    ASSERT_EQ(a->particleCount(), 5);
    ASSERT_EQ(b->particleCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    }
}

}  // namespace

// A run that draws nothing leaves particles where they are; wanted again, they go on from there.
TEST_F(ParticleTest, UnwantedParticlesAreNotSimulated) {
    ParticleSystem* ps = Make(60.0f, 10.0f);
    Frames(2);
    const int before = ps->particleCount();
    ASSERT_GT(before, 0);
    const Vector3 first = ps->particles()[0].position;
    RenderWorld::Of(*eng).SetParticlesWanted(false);
    Frames(5);
    EXPECT_EQ(ps->particleCount(), before);
    EXPECT_EQ(ps->particles()[0].position, first);
    RenderWorld::Of(*eng).SetParticlesWanted(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), before + 1);
}
