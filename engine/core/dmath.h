#pragma once
// The game's transcendental functions, computed by our own code from IEEE additions,
// multiplications, divisions and square roots only, so that every build (glibc on the desktop,
// musl in the browser, any compiler) gets the same bits for the same input. The platform libm's
// results differ in the last bit between libraries, and a bit is enough for a bot run or a
// recorded session to end differently. Use these in place of std::sin and friends in everything
// that can reach game state; the test suite fails when game code calls the platform's.
//
// Float overloads compute in double and round once. Accuracy: within 1 ulp of float for the float
// overloads; a few ulp of double for the double ones (pow: about |y log x| ulp). Angles beyond
// 2^26 lose accuracy (not determinism). Special values (NaN, infinities, signed zeros, domain
// errors) follow the C library; errno is never set.

namespace engine::dmath {

double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double exp2(double x);
double log(double x);
double log2(double x);
double log10(double x);
double pow(double x, double y);
double hypot(double x, double y);

inline float sin(float x) {
    return static_cast<float>(sin(static_cast<double>(x)));
}
inline float cos(float x) {
    return static_cast<float>(cos(static_cast<double>(x)));
}
inline float tan(float x) {
    return static_cast<float>(tan(static_cast<double>(x)));
}
inline float asin(float x) {
    return static_cast<float>(asin(static_cast<double>(x)));
}
inline float acos(float x) {
    return static_cast<float>(acos(static_cast<double>(x)));
}
inline float atan(float x) {
    return static_cast<float>(atan(static_cast<double>(x)));
}
inline float atan2(float y, float x) {
    return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}
inline float exp(float x) {
    return static_cast<float>(exp(static_cast<double>(x)));
}
inline float exp2(float x) {
    return static_cast<float>(exp2(static_cast<double>(x)));
}
inline float log(float x) {
    return static_cast<float>(log(static_cast<double>(x)));
}
inline float log2(float x) {
    return static_cast<float>(log2(static_cast<double>(x)));
}
inline float log10(float x) {
    return static_cast<float>(log10(static_cast<double>(x)));
}
inline float pow(float x, float y) {
    return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y)));
}
inline float hypot(float x, float y) {
    return static_cast<float>(hypot(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace engine::dmath
