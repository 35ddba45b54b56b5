/*
 * Produces repeatable random numbers from a 64-bit seed. Seed fills four state words, Next
 * advances them and returns 32 bits, and the ranges, Value and InsideUnitSphere are built on Next.
 * The static Random functions forward to the current engine's generator, so their callers share
 * one sequence and an added or dropped draw shifts the later results.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
// k must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    // SplitMix advances x, so the two calls give different values and the state is never all zero,
    // from which Next could not escape, even for seed 0.
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t RandomGenerator::Next() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these updates defines the sequence.
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    // Returns without a draw, so an empty range does not advance the sequence.
    if (max <= min)
        return min;
    // Widened first, since max - min can overflow an int. The product's high half scales the draw:
    // for Range(0, 10), a draw of 0x80000000 gives 5.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((std::uint64_t(Next()) * span) >> 32));
}

float RandomGenerator::Value() {
    // 24 bits over [0, 2^24 - 1] so both ends can come up.
    return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vector3 RandomGenerator::InsideUnitSphere() {
    // Points of the cube outside the sphere are thrown away, which keeps the rest uniform; the
    // number of draws therefore varies, in steps of three.
    for (;;) {
        // One draw per statement: the order of a call's arguments is the compiler's choice.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const Vector3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

void Random::InitState(std::uint64_t seed) {
    Engine::Current().random().Seed(seed);
}
int Random::Range(int min, int max) {
    return Engine::Current().random().Range(min, max);
}
float Random::Range(float min, float max) {
    return Engine::Current().random().Range(min, max);
}
float Random::value() {
    return Engine::Current().random().Value();
}
Vector3 Random::insideUnitSphere() {
    return Engine::Current().random().InsideUnitSphere();
}

}  // namespace engine
