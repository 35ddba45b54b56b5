#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/random.h"

using namespace engine;

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A point is three draws in the order x, y, z, whatever order the compiler evaluates a call's
// arguments in (right to left with GCC, left to right with clang: the desktop and browser builds).
TEST(RandomOrder, InsideUnitSphereDrawsXThenYThenZ) {
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        RandomGenerator sphere(seed), byHand(seed);
        const Vector3 p = sphere.InsideUnitSphere();
        float x, y, z;
        do {
            x = byHand.Range(-1.0f, 1.0f);
            y = byHand.Range(-1.0f, 1.0f);
            z = byHand.Range(-1.0f, 1.0f);
        } while (x * x + y * y + z * z > 1.0f);
        EXPECT_EQ(Bits(p.x), Bits(x)) << "seed " << seed;
        EXPECT_EQ(Bits(p.y), Bits(y)) << "seed " << seed;
        EXPECT_EQ(Bits(p.z), Bits(z)) << "seed " << seed;
        EXPECT_EQ(sphere.Next(), byHand.Next()) << "seed " << seed << ": draws used differ";
    }
}

}  // namespace
