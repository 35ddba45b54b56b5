#include "engine/core/dmath.h"

#include <cmath>  // only what IEEE defines exactly: sqrt, fmod, fabs, signbit, copysign
#include <cstdint>
#include <cstring>
#include <limits>

// Nothing here may call the platform's transcendental functions, and the build compiles every file
// with -ffp-contract=off, so each operation below rounds exactly once, the same way everywhere.

namespace engine::dmath {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// pi/2 in three parts; the first two have 27 bits, so k * part is exact for |k| < 2^26.
constexpr double kPio2Hi = 0x1.921fb54p+0;
constexpr double kPio2Mid = 0x1.10b461p-30;
constexpr double kPio2Lo = 0x1.a62633145c06ep-58;
constexpr double kPio2 = 0x1.921fb54442d18p+0;
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kPi6 = 0x1.0c152382d7366p-1;
constexpr double k2OverPi = 0x1.45f306dc9c883p-1;
constexpr double kSqrt3 = 0x1.bb67ae8584caap+0;
constexpr double kTanPi12 = 0x1.126145e9ecd56p-2;  // 2 - sqrt(3)
constexpr double kTwoPi = 0x1.921fb54442d18p+2;
// ln 2 in two parts; the first has 32 bits, so e * part is exact for any exponent.
constexpr double kLn2Hi = 0x1.62e42ffp-1;
constexpr double kLn2Lo = -0x1.718432a1b0e26p-35;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kInvLn10 = 0x1.bcb7b1526e50ep-2;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

std::uint64_t Bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
double FromBits(std::uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Nearest integer, halves away from zero; |x| < 2^62.
double RoundNearest(double x) {
    return static_cast<double>(static_cast<std::int64_t>(x + (x >= 0.0 ? 0.5 : -0.5)));
}

bool IsInteger(double x) {
    return std::fabs(x) >= 0x1p52 || static_cast<double>(static_cast<std::int64_t>(x)) == x;
}

// 2^k for a normal k (-1022..1023).
double Pow2(int k) {
    return FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// p * 2^k, rounding once for normal results (twice at most for subnormal ones, the same way
// everywhere).
double Scale(double p, int k) {
    if (k > 1023) {
        p *= Pow2(1023);
        k -= 1023;
        if (k > 1023)
            k = 1023;
    } else if (k < -1022) {
        p *= Pow2(-1022);
        k += 1022;
        if (k < -1022) {
            p *= Pow2(-1022);
            k += 1022;
            if (k < -1022)
                k = -1022;
        }
    }
    return p * Pow2(k);
}

// Taylor series on the reduced interval; the terms left out are below 2^-60 of the result.
// sin r for |r| <= pi/4 (a little more after rounding).
double SinKernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6 +
        z * (1.0 / 120 +
             z * (-1.0 / 5040 +
                  z * (1.0 / 362880 +
                       z * (-1.0 / 39916800 +
                            z * (1.0 / 6227020800.0 +
                                 z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    return r + r * z * p;
}

// cos r for |r| <= pi/4; 1 - z/2 is formed so that its rounding error is added back.
double CosKernel(double r) {
    const double z = r * r;
    const double p =
        1.0 / 24 +
        z * (-1.0 / 720 +
             z * (1.0 / 40320 +
                  z * (-1.0 / 3628800 +
                       z * (1.0 / 479001600.0 +
                            z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0 +
                                                             z * (-1.0 / 6402373705728000.0)))))));
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + z * z * p);
}

struct Reduced {
    double r;
    int quadrant;
};

// x = k * pi/2 + r with |r| <= about pi/4; x finite.
Reduced Reduce(double x) {
    if (std::fabs(x) <= kPio4)
        return {x, 0};
    if (std::fabs(x) >= 0x1p26)
        x = std::fmod(x, kTwoPi);  // exact; keeps k * the parts of pi/2 exact
    const double k = RoundNearest(x * k2OverPi);
    const double r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
    return {r, static_cast<int>(static_cast<std::int64_t>(k) & 3)};
}

// e^r for |r| <= about ln2 / 2.
double ExpKernel(double r) {
    double p = 1.0 / 6402373705728000.0;  // 1/18!
    constexpr double kInvFact[] = {1.0 / 355687428096000.0,
                                   1.0 / 20922789888000.0,
                                   1.0 / 1307674368000.0,
                                   1.0 / 87178291200.0,
                                   1.0 / 6227020800.0,
                                   1.0 / 479001600.0,
                                   1.0 / 39916800.0,
                                   1.0 / 3628800.0,
                                   1.0 / 362880.0,
                                   1.0 / 40320.0,
                                   1.0 / 5040.0,
                                   1.0 / 720.0,
                                   1.0 / 120.0,
                                   1.0 / 24.0,
                                   1.0 / 6.0,
                                   0.5,
                                   1.0};
    for (double c : kInvFact)
        p = c + r * p;
    return 1.0 + r * p;
}

// ln m for m in [sqrt(1/2), sqrt(2)], as 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
double LogKernel(double m) {
    const double f = m - 1.0;
    const double s = f / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 29;
    for (int n = 27; n >= 3; n -= 2)
        p = 1.0 / n + z * p;
    return 2.0 * s + 2.0 * s * z * p;
}

// x = m * 2^e with m in [sqrt(1/2), sqrt(2)); x positive and finite.
void Split(double x, double& m, int& e) {
    e = 0;
    if (x < 0x1p-1022) {  // subnormal
        x *= 0x1p54;
        e = -54;
    }
    const std::uint64_t u = Bits(x);
    e += static_cast<int>((u >> 52) & 0x7ff) - 1023;
    m = FromBits((u & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    if (m > kSqrt2) {
        m *= 0.5;
        ++e;
    }
}

// Positive and finite: the logarithms' kernels apply.
bool LogDomain(double x) {
    return x > 0.0 && x < kInf;
}
// A logarithm outside that: NaN stays, +inf stays, 0 gives -inf, negatives NaN.
double LogOutside(double x) {
    if (std::isnan(x) || x == kInf)
        return x;
    return x == 0.0 ? -kInf : kNaN;
}

// atan a for 0 <= a <= 1.
double AtanUnit(double a) {
    double base = 0.0;
    if (a > kTanPi12) {
        // atan a = pi/6 + atan((a sqrt3 - 1) / (a + sqrt3))
        a = (a * kSqrt3 - 1.0) / (a + kSqrt3);
        base = kPi6;
    }
    const double z = a * a;
    // a - a^3/3 + a^5/5 - ...: the term of a^n has the sign of (-1)^((n-1)/2).
    double p = -1.0 / 31;
    for (int n = 29; n >= 3; n -= 2)
        p = ((n & 2) ? -1.0 : 1.0) / n + z * p;
    return base + (a + a * z * p);
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x))
        return x - x;
    if (std::fabs(x) < 0x1p-27)
        return x;  // also keeps the sign of zero
    const Reduced v = Reduce(x);
    switch (v.quadrant) {
        case 0:
            return SinKernel(v.r);
        case 1:
            return CosKernel(v.r);
        case 2:
            return -SinKernel(v.r);
        default:
            return -CosKernel(v.r);
    }
}

double cos(double x) {
    if (!std::isfinite(x))
        return x - x;
    const Reduced v = Reduce(x);
    switch (v.quadrant) {
        case 0:
            return CosKernel(v.r);
        case 1:
            return -SinKernel(v.r);
        case 2:
            return -CosKernel(v.r);
        default:
            return SinKernel(v.r);
    }
}

double tan(double x) {
    if (!std::isfinite(x))
        return x - x;
    if (std::fabs(x) < 0x1p-27)
        return x;
    const Reduced v = Reduce(x);
    const double s = SinKernel(v.r), c = CosKernel(v.r);
    return (v.quadrant & 1) ? -c / s : s / c;
}

double atan(double x) {
    if (std::isnan(x))
        return x;
    const double a = std::fabs(x);
    const double r = a > 1.0 ? kPio2 - AtanUnit(1.0 / a) : AtanUnit(a);
    return std::copysign(r, x);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const bool negY = std::signbit(y);
    double r;
    if (y == 0.0) {
        r = std::signbit(x) ? kPi : 0.0;
    } else if (x == 0.0) {
        r = kPio2;
    } else if (std::isinf(x)) {
        if (std::isinf(y))
            r = x > 0 ? kPio4 : 3.0 * kPio4;
        else
            r = x > 0 ? 0.0 : kPi;
    } else if (std::isinf(y)) {
        r = kPio2;
    } else {
        const double a = atan(std::fabs(y / x));
        r = x > 0 ? a : kPi - a;
    }
    return negY ? -r : r;
}

double asin(double x) {
    if (std::isnan(x))
        return x;
    if (std::fabs(x) > 1.0)
        return kNaN;
    return atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
    if (std::isnan(x))
        return x;
    if (std::fabs(x) > 1.0)
        return kNaN;
    return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double exp(double x) {
    if (std::isnan(x))
        return x;
    if (x > 709.8)
        return kInf;
    if (x < -745.2)
        return 0.0;
    const double k = RoundNearest(x * kInvLn2);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    return Scale(ExpKernel(r), static_cast<int>(k));
}

double exp2(double x) {
    if (std::isnan(x))
        return x;
    if (x > 1024.0)
        return kInf;
    if (x < -1075.0)
        return 0.0;
    const double k = RoundNearest(x);
    const double f = x - k;  // exact
    return Scale(ExpKernel(f * kLn2), static_cast<int>(k));
}

double log(double x) {
    if (!LogDomain(x))
        return LogOutside(x);
    double m;
    int e;
    Split(x, m, e);
    const double de = static_cast<double>(e);
    return de * kLn2Hi + (LogKernel(m) + de * kLn2Lo);
}

double log2(double x) {
    if (!LogDomain(x))
        return LogOutside(x);
    double m;
    int e;
    Split(x, m, e);
    return static_cast<double>(e) + LogKernel(m) * kInvLn2;
}

double log10(double x) {
    return log(x) * kInvLn10;
}

double pow(double x, double y) {
    if (y == 0.0 || x == 1.0)
        return 1.0;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    const bool yInteger = IsInteger(y);
    const bool yOdd = yInteger && std::fabs(y) < 0x1p53 && (static_cast<std::int64_t>(y) & 1) != 0;
    if (std::isinf(y)) {
        const double a = std::fabs(x);
        if (a == 1.0)
            return 1.0;
        return (a < 1.0) == (y < 0) ? kInf : 0.0;
    }
    if (x == 0.0) {
        const double r = y < 0 ? kInf : 0.0;
        return yOdd ? std::copysign(r, x) : r;
    }
    double sign = 1.0;
    if (x < 0.0) {
        if (!yInteger)
            return kNaN;
        sign = yOdd ? -1.0 : 1.0;
        x = -x;
    }
    if (std::isinf(x))
        return sign * (y < 0 ? 0.0 : kInf);
    if (yInteger && std::fabs(y) <= 64.0) {
        // Small whole powers by squaring: pow(x, 2) is x * x, as callers expect.
        auto n = static_cast<std::int64_t>(std::fabs(y));
        double r = 1.0, b = x;
        for (; n != 0; n >>= 1, b *= b)
            if (n & 1)
                r *= b;
        return sign * (y < 0 ? 1.0 / r : r);
    }
    // Through base 2, so that powers of two stay exact.
    return sign * exp2(y * log2(x));
}

double hypot(double x, double y) {
    if (std::isinf(x) || std::isinf(y))
        return kInf;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    double a = std::fabs(x), b = std::fabs(y);
    if (a < b) {
        const double t = a;
        a = b;
        b = t;
    }
    if (a == 0.0)
        return 0.0;
    const double r = b / a;
    return a * std::sqrt(1.0 + r * r);
}

}  // namespace engine::dmath
