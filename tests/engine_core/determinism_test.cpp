/*
 * Checks that the engine's own maths functions and its random draws repeat exactly. A table of
 * stored bit patterns pins the output, a sweep against the platform's functions catches inaccurate
 * formulas, and further cases cover infinities, NaN, signed zeros and glm's rotation formulas. The
 * last test pins the order of random draws. Results that must repeat are compared through Bits,
 * which is stricter than ==. Tests that draw random numbers make their own generators from fixed
 * seeds, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/dmath.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

// Copies the bytes rather than reading through a cast pointer, which the aliasing rules forbid.
// The integer form tells 0.0 (0) from -0.0 (0x80000000), which == treats as equal.
std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
std::uint64_t Bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Distance in representable floats (both finite, same sign).
std::int64_t UlpsApart(float a, float b) {
    // Among floats of one sign, bit patterns follow the order of magnitude, so neighbours differ
    // by 1: 1.0f is 0x3f800000 and the next float 0x3f800001. Widening to signed 64 bits first
    // keeps the difference from wrapping when b has the larger pattern.
    return std::abs(static_cast<std::int64_t>(Bits(a)) - static_cast<std::int64_t>(Bits(b)));
}

// The function is a plain pointer taking one float, so the lambdas in the table capture nothing
// and fix the other argument of pow, atan2 and hypot themselves.
struct BitCase {
    const char* name;
    float (*fn)(float);
    float x;
    std::uint32_t bits;
};

// The exact results every build must give (the browser build gives these too). A change here
// means recorded sessions and bot runs no longer repeat: only change it on purpose.
const BitCase kBitCases[] = {
    {"sin", [](float x) { return dmath::sin(x); }, 0.5f, 0x3ef57744},
    {"sin", [](float x) { return dmath::sin(x); }, -1.25f, 0xbf72f0a8},
    {"sin", [](float x) { return dmath::sin(x); }, 3.14159274f, 0xb3bbbd2e},
    {"sin", [](float x) { return dmath::sin(x); }, -7.5f, 0xbf7020c4},
    {"sin", [](float x) { return dmath::sin(x); }, 12345.678f, 0xbf344b08},
    {"cos", [](float x) { return dmath::cos(x); }, 0.5f, 0x3f60a940},
    {"cos", [](float x) { return dmath::cos(x); }, 2.0f, 0xbed51133},
    {"cos", [](float x) { return dmath::cos(x); }, 100.0f, 0x3f5cc0ee},
    {"cos", [](float x) { return dmath::cos(x); }, 0.785398185f, 0x3f3504f3},
    {"tan", [](float x) { return dmath::tan(x); }, -1.25f, 0xc0409cca},
    {"tan", [](float x) { return dmath::tan(x); }, 100.0f, 0xbf1653a7},
    {"atan", [](float x) { return dmath::atan(x); }, 0.5f, 0x3eed6338},
    {"atan", [](float x) { return dmath::atan(x); }, 100.0f, 0x3fc7c82f},
    {"asin", [](float x) { return dmath::asin(x); }, 0.7f, 0x3f468073},
    {"acos", [](float x) { return dmath::acos(x); }, -0.3f, 0x3ff01006},
    {"exp", [](float x) { return dmath::exp(x); }, -1.25f, 0x3e92b0c2},
    {"exp", [](float x) { return dmath::exp(x); }, 10.0f, 0x46ac14ee},
    {"exp2", [](float x) { return dmath::exp2(x); }, -0.75f, 0x3f1837f0},
    {"log", [](float x) { return dmath::log(x); }, 7.5f, 0x4000f42c},
    {"log", [](float x) { return dmath::log(x); }, 1e-8f, 0xc1935d8e},
    {"log2", [](float x) { return dmath::log2(x); }, 12345.678f, 0x415977ae},
    {"pow 2^x", [](float x) { return dmath::pow(2.0f, x); }, -3.7f, 0x3d9d9624},
    {"pow x^2.5", [](float x) { return dmath::pow(x, 2.5f); }, 1.7f, 0x4071288a},
    {"atan2(1, x)", [](float x) { return dmath::atan2(1.0f, x); }, -3.0f, 0x4034784b},
    {"atan2(y, 0.25)", [](float y) { return dmath::atan2(y, 0.25f); }, -0.5f, 0xbf8db70d},
    {"hypot(x, -1.25)", [](float x) { return dmath::hypot(x, -1.25f); }, 3.5f, 0x406ddb6b},
};

TEST(DeterministicMath, GivesTheSameBitsInEveryBuild) {
    for (const BitCase& c : kBitCases) {
        const float r = c.fn(c.x);
        EXPECT_EQ(Bits(r), c.bits) << c.name << "(" << c.x << ") = " << r;
    }
    // The double versions are pinned too. Bits picks its overload from the result type, so a
    // function that returned float would give a 32-bit value and fail here.
    EXPECT_EQ(Bits(dmath::sin(1.0)), 0x3feaed548f090ceeull);
    EXPECT_EQ(Bits(dmath::cos(10.0)), 0xbfead9ac890c6b1full);
    EXPECT_EQ(Bits(dmath::pow(1.5, 0.3)), 0x3ff211ce179a0012ull);
    EXPECT_EQ(Bits(dmath::exp(-2.5)), 0x3fb50385c094f425ull);
}

// The platform's results serve as the reference for accuracy only: within one float of them over
// the ranges the game uses (a wrong term or a lost quadrant is off by far more).
TEST(DeterministicMath, StaysWithinOneFloatOfThePlatform) {
    struct Sweep {
        const char* name;
        float (*ours)(float);
        double (*ref)(double);
        float lo, hi;
    };
    // The ranges keep results finite: exp overflows a float just above 88, so it stops at 80, and
    // log starts above zero. The pow reference widens 1.3f instead of using 1.3: the two bases
    // differ by about 4 parts in 10^8, and x = 60 would multiply that by 60, far more than one
    // float.
    const Sweep sweeps[] = {
        {"sin", [](float x) { return dmath::sin(x); }, [](double x) { return std::sin(x); }, -400,
         400},
        {"cos", [](float x) { return dmath::cos(x); }, [](double x) { return std::cos(x); }, -400,
         400},
        {"tan", [](float x) { return dmath::tan(x); }, [](double x) { return std::tan(x); }, -20,
         20},
        {"asin", [](float x) { return dmath::asin(x); }, [](double x) { return std::asin(x); }, -1,
         1},
        {"acos", [](float x) { return dmath::acos(x); }, [](double x) { return std::acos(x); }, -1,
         1},
        {"atan", [](float x) { return dmath::atan(x); }, [](double x) { return std::atan(x); }, -90,
         90},
        {"exp", [](float x) { return dmath::exp(x); }, [](double x) { return std::exp(x); }, -80,
         80},
        {"exp2", [](float x) { return dmath::exp2(x); }, [](double x) { return std::exp2(x); },
         -120, 120},
        {"log", [](float x) { return dmath::log(x); }, [](double x) { return std::log(x); }, 1e-6f,
         1e6f},
        {"log2", [](float x) { return dmath::log2(x); }, [](double x) { return std::log2(x); },
         1e-6f, 1e6f},
        {"pow(1.3, x)", [](float x) { return dmath::pow(1.3f, x); },
         [](double x) { return std::pow(static_cast<double>(1.3f), x); }, -60, 60},
    };
    // One generator runs through all the sweeps: the seed fixes the points of each run, but adding
    // or reordering a sweep shifts the points of those after it.
    RandomGenerator rng(7);
    for (const Sweep& s : sweeps) {
        std::int64_t worst = 0;
        float worstX = 0;
        for (int i = 0; i < 20000; ++i) {
            const float x = rng.Range(s.lo, s.hi);
            const float ours = s.ours(x);
            // Worked out in double and rounded to float once, so the reference's own error hardly
            // counts.
            const auto ref = static_cast<float>(s.ref(static_cast<double>(x)));
            // Equal values count as 0 before the bits are looked at, because the patterns of 0.0
            // and -0.0 are 2^31 apart.
            const std::int64_t d = ours == ref ? 0 : UlpsApart(ours, ref);
            if (d > worst) {
                worst = d;
                worstX = x;
            }
        }
        EXPECT_LE(worst, 1) << s.name << " at " << worstX;
    }
}

TEST(DeterministicMath, SpecialValuesFollowTheCLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = 3.141592653589793;
    struct Case {
        const char* what;
        double got, want;
    };
    // Wanted values must be met exactly, with no tolerance. hypot(1e300, 1e300) fails if the
    // squares are formed directly, as 1e600 is over the largest double, about 1.8e308. exp2(-1074)
    // must give the smallest subnormal, not zero. The pow(2, -10.5) row compares two results of
    // our own: multiplying 2^0.5 by 2^-11 changes only the exponent, so it must equal 2^-10.5.
    const Case cases[] = {
        {"sin(-0)", dmath::sin(-0.0), -0.0},
        {"tan(-0)", dmath::tan(-0.0), -0.0},
        {"cos(0)", dmath::cos(0.0), 1.0},
        {"sin(inf)", dmath::sin(inf), nan},
        {"cos(nan)", dmath::cos(nan), nan},
        {"asin(1)", dmath::asin(1.0), pi / 2},
        {"asin(1.5)", dmath::asin(1.5), nan},
        {"acos(1)", dmath::acos(1.0), 0.0},
        {"acos(-1)", dmath::acos(-1.0), pi},
        {"acos(-1.0001)", dmath::acos(-1.0001), nan},
        {"atan(-inf)", dmath::atan(-inf), -pi / 2},
        {"atan2(0, -0)", dmath::atan2(0.0, -0.0), pi},
        {"atan2(-0, -1)", dmath::atan2(-0.0, -1.0), -pi},
        {"atan2(-0, 1)", dmath::atan2(-0.0, 1.0), -0.0},
        {"atan2(5, 0)", dmath::atan2(5.0, 0.0), pi / 2},
        {"atan2(-inf, -inf)", dmath::atan2(-inf, -inf), -3 * pi / 4},
        {"exp(-inf)", dmath::exp(-inf), 0.0},
        {"exp(1000)", dmath::exp(1000.0), inf},
        {"exp(-1000)", dmath::exp(-1000.0), 0.0},
        {"exp(0)", dmath::exp(0.0), 1.0},
        {"exp2(-1074)", dmath::exp2(-1074.0), 0x1p-1074},
        {"exp2(10)", dmath::exp2(10.0), 1024.0},
        {"log(0)", dmath::log(0.0), -inf},
        {"log(-1)", dmath::log(-1.0), nan},
        {"log(1)", dmath::log(1.0), 0.0},
        {"log(inf)", dmath::log(inf), inf},
        {"log2(0x1p-1074)", dmath::log2(0x1p-1074), -1074.0},
        {"log2(8)", dmath::log2(8.0), 3.0},
        {"pow(nan, 0)", dmath::pow(nan, 0.0), 1.0},
        {"pow(1, nan)", dmath::pow(1.0, nan), 1.0},
        {"pow(-8, 1/3)", dmath::pow(-8.0, 1.0 / 3), nan},
        {"pow(-2, 3)", dmath::pow(-2.0, 3.0), -8.0},
        {"pow(-0, -1)", dmath::pow(-0.0, -1.0), -inf},
        {"pow(0, -2)", dmath::pow(0.0, -2.0), inf},
        {"pow(-0, 3)", dmath::pow(-0.0, 3.0), -0.0},
        {"pow(-1, inf)", dmath::pow(-1.0, inf), 1.0},
        {"pow(0.5, inf)", dmath::pow(0.5, inf), 0.0},
        {"pow(0.5, -inf)", dmath::pow(0.5, -inf), inf},
        {"pow(-inf, 3)", dmath::pow(-inf, 3.0), -inf},
        {"pow(2, 10)", dmath::pow(2.0, 10.0), 1024.0},
        {"pow(2, -10.5)", dmath::pow(2.0, 0.5) * dmath::pow(2.0, -11.0), dmath::pow(2.0, -10.5)},
        {"hypot(inf, nan)", dmath::hypot(inf, nan), inf},
        {"hypot(-3, 4)", dmath::hypot(-3.0, 4.0), 5.0},
        {"hypot(1e300, 1e300)", dmath::hypot(1e300, 1e300), 1e300 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(c.got, c.want) << c.what;
            // == takes 0.0 and -0.0 as equal, so a row such as sin(-0) depends on this second
            // check.
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << " sign";
        }
    }
}

// The engine's rotations use the same maths: glm's formulas, our sine and cosine.
TEST(DeterministicMath, RotationHelpersMatchGlmFormulas) {
    const Quaternion a = math::Euler(10, 20, 30), b = math::Euler(-40, 170, 5);
    // 1.3 goes past b, so the slerp must extrapolate. Components are compared directly, so a
    // result of opposite sign fails even though q and -q are the same rotation.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.3f}) {
        const Quaternion ours = math::SlerpUnclamped(a, b, t), theirs = glm::slerp(a, b, t);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ours[i], theirs[i], 1e-6f) << "t " << t << " component " << i;
    }
    const Quaternion q = math::AngleAxisRadians(1.1f, glm::normalize(Vector3(1, 2, -3)));
    const Quaternion g = glm::angleAxis(1.1f, glm::normalize(Vector3(1, 2, -3)));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], g[i], 1e-6f);
    const Matrix4 p = math::Perspective(1.0f, 0.5625f, 0.3f, 500.0f);
    const Matrix4 gp = glm::perspective(1.0f, 0.5625f, 0.3f, 500.0f);
    // The tolerance is relative for entries above 1 and absolute below: the x scale, 1 / (0.5625 *
    // tan(0.5)), is about 3.25 and may be off by about 3.25e-5.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(p[c][r], gp[c][r], 1e-5f * std::max(1.0f, std::abs(gp[c][r])));
}

// A point is three draws in the order x, y, z, whatever order the compiler evaluates a call's
// arguments in (right to left with GCC, left to right with clang: the desktop and browser builds).
TEST(RandomOrder, InsideUnitSphereDrawsXThenYThenZ) {
    for (std::uint64_t seed = 1; seed <= 64; ++seed) {
        RandomGenerator sphere(seed), byHand(seed);
        const Vector3 p = sphere.InsideUnitSphere();
        float x, y, z;
        // A point outside the sphere is thrown away whole and three fresh numbers are drawn. The
        // sphere fills pi/6, about 52%, of the cube, so 64 seeds are all but certain to meet both
        // outcomes.
        do {
            x = byHand.Range(-1.0f, 1.0f);
            y = byHand.Range(-1.0f, 1.0f);
            z = byHand.Range(-1.0f, 1.0f);
        } while (x * x + y * y + z * z > 1.0f);
        EXPECT_EQ(Bits(p.x), Bits(x)) << "seed " << seed;
        EXPECT_EQ(Bits(p.y), Bits(y)) << "seed " << seed;
        EXPECT_EQ(Bits(p.z), Bits(z)) << "seed " << seed;
        // Drawing once more from each shows whether both used as many numbers: a point accepted at
        // the second try has used 6.
        EXPECT_EQ(sphere.Next(), byHand.Next()) << "seed " << seed << ": draws used differ";
    }
}

}  // namespace
