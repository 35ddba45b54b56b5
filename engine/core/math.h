#pragma once
// Math types and the few helpers the game's components need. Y is up, +Z is forward, +X is right
// (forward = rotation * (0,0,1)), angles in degrees where a helper says so. Trigonometry goes
// through engine/core/dmath.h (the same bits in every build), never glm's or std's.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/dmath.h"

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kRight{1, 0, 0};

inline Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Color LerpColor(const Color& a, const Color& b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Relative luminance of an sRGB colour (alpha ignored), and the contrast ratio of two colours
// (1 to 21): how far apart text and what is behind it read.
inline float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : dmath::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float RelativeLuminance(const Color& c) {
    return 0.2126f * SrgbToLinear(c.r) + 0.7152f * SrgbToLinear(c.g) + 0.0722f * SrgbToLinear(c.b);
}
inline float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Below this squared length an axis of a matrix counts as scaled to nothing.
inline constexpr float kCollapsedAxis2 = 1e-12f;
// How many axes of the rotate-and-scale part of `m` are scaled to nothing.
inline int CollapsedAxes(const Matrix4& m) {
    int n = 0;
    for (int c = 0; c < 3; ++c)
        n += glm::dot(Vector3(m[c]), Vector3(m[c])) < kCollapsedAxis2;
    return n;
}

inline float Length(const Vector3& v) {
    return glm::length(v);
}
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
inline Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0.0f);
}

inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}

// Rotation whose +Z looks along `forward` with +Y as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);
// Euler angles in degrees, applied Z, then X, then Y.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& deg) {
    return Euler(deg.x, deg.y, deg.z);
}
Vector3 EulerAngles(const Quaternion& q);
// Angle between two rotations in degrees.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// glm::slerp's result (shortest way, t not clamped) with the engine's own sine and arc cosine.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// glm::angleAxis (radians, unit axis) with the engine's own sine and cosine.
Quaternion AngleAxisRadians(float radians, const Vector3& unitAxis);
// glm::perspective (right-handed, clip depth -1..1) with the engine's own tangent.
Matrix4 Perspective(float fovYRadians, float aspect, float zNear, float zFar);
// Rotates a direction towards another by at most maxRadians (magnitude follows maxDelta).
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                      float maxMagnitudeDelta);

}  // namespace math
}  // namespace engine
