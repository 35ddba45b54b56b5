/*
 * Turns a tween's linear progress into eased progress, and converts easing curves to and from
 * their content names. EvaluateEase settles both ends first, so the formulas see only t strictly
 * between 0 and 1. The bounce curves are all built by mirroring or halving one helper, and the
 * name lookups share one table indexed by the enumerator's value. Nothing is kept between calls.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/dmath.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// The usual Back overshoot (about 10 %), and its in-out variant.
constexpr float kBack = 1.70158f;
// About 2.595. The curve dips by about 20 % with this value, and InOutBack halves it, so the
// overshoot stays near 10 %.
constexpr float kBackInOut = kBack * 1.525f;
// Elastic: period as a fraction of the tween.
constexpr float kElasticPeriod = 0.3f;

// Four parabolas of equal curvature (n is d squared) that meet at 1, which gives the bounces. The
// later ones have their lowest points at 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        // Centres the arc on t = 0. For t = 0.5 this leaves about -0.0455, and the result is
        // 0.0156 + 0.75 = 0.7656.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Must stay in the order of the Ease enum. A surplus name fails to compile, but a forgotten one
// only leaves an empty entry at the end.
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",
    "InQuart",    "OutQuart",     "InOutQuart", "InExpo",    "OutExpo",
    "InOutExpo",  "InBack",       "OutBack",    "InOutBack", "InElastic",
    "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};

}  // namespace

float EvaluateEase(Ease ease, float t) {
    if (!(t > 0.0f))  // also catches NaN
        return 0.0f;
    // Returned directly because some formulas only come close to their ends: OutExpo would stop at
    // about 0.999.
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - engine::dmath::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return engine::dmath::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - engine::dmath::cos(kPi * t));
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        // The in-out curves join two halves at 0.5. Here u falls from 1 to 0 over the second half:
        // t = 0.75 gives u = 0.5 and 1 - 0.125 = 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f)
                return 2.0f * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f)
                return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f)
                return 8.0f * t * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - 0.5f * u * u * u * u;
        }
        // Starts at about 0.001 rather than 0, a step too small to notice.
        case Ease::InExpo:
            return engine::dmath::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - engine::dmath::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f)
                return 0.5f * engine::dmath::pow(2.0f, 20.0f * t - 10.0f);
            return 1.0f - 0.5f * engine::dmath::pow(2.0f, -20.0f * t + 10.0f);
        // Negative until t passes about 0.63, which is the pull back before the move.
        case Ease::InBack:
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        // The quarter-period shift puts the sine at -1 when t = 1, so the negated product meets
        // the end value without a jump.
        case Ease::InElastic: {
            const float w = 2.0f * kPi / kElasticPeriod;
            return -engine::dmath::pow(2.0f, 10.0f * t - 10.0f) *
                   engine::dmath::sin((t - 1.0f - kElasticPeriod / 4.0f) * w);
        }
        case Ease::OutElastic: {
            const float w = 2.0f * kPi / kElasticPeriod;
            return engine::dmath::pow(2.0f, -10.0f * t) *
                       engine::dmath::sin((t - kElasticPeriod / 4.0f) * w) +
                   1.0f;
        }
        // u runs from -1 to 1 and both halves give 0.5 at u = 0.
        case Ease::InOutElastic: {
            const float p = kElasticPeriod * 1.5f;
            const float w = 2.0f * kPi / p;
            const float u = 2.0f * t - 1.0f;
            if (u < 0.0f)
                return -0.5f * engine::dmath::pow(2.0f, 10.0f * u) *
                       engine::dmath::sin((u - p / 4.0f) * w);
            return 0.5f * engine::dmath::pow(2.0f, -10.0f * u) *
                       engine::dmath::sin((u - p / 4.0f) * w) +
                   1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half replays OutBounce at double speed and half height; t = 0.25 gives 0.5 * (1
            // - 0.7656), about 0.117.
            if (t < 0.5f)
                return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value that is no enumerator, which then acts as Linear, matching the
    // fallback in EaseName.
    return t;
}

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case. On failure `out` is left untouched, so a caller can preset a
// default.
bool ParseEase(std::string_view name, Ease& out) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[i] == name) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

}  // namespace engine
