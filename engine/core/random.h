#pragma once
// The engine's seeded generator (xoshiro128**), so a headless run with a seed repeats exactly.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    // [min, max); min when the range is empty.
    int Range(int min, int max);
    // [min, max]
    float Range(float min, float max);
    float Value();  // [0, 1]
    Vector3 InsideUnitSphere();

private:
    std::uint32_t s_[4];
};

class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static Vector3 insideUnitSphere();
};

}  // namespace engine
