/*
 * Builds, blends and takes apart rotations, and makes the projection matrix. The axis-angle and
 * Euler builders end in AngleAxisRadians, while Slerp and the quaternion RotateTowards only choose
 * a fraction and leave the blending to SlerpUnclamped.
 */
#include "engine/core/math.h"

#include "engine/core/dmath.h"

namespace engine::math {

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Normalized(forwardIn);
    // Normalized gives either a unit vector or zero, so 0.5 cleanly separates the two; a zero
    // direction yields no rotation.
    if (glm::length(f) < 0.5f)
        return Identity();
    Vector3 r = Cross(upIn, f);
    if (glm::length(r) < 1e-5f) {
        // forward parallel to up: pick any perpendicular right
        r = Cross(std::abs(f.y) < 0.99f ? kUp : kRight, f);
    }
    r = Normalized(r);
    // Already unit length, since f and r are perpendicular unit vectors.
    Vector3 u = Cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxisRadians(float radians, const Vector3& unitAxis) {
    const float half = radians * 0.5f;
    return Quaternion(dmath::cos(half), unitAxis * dmath::sin(half));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return AngleAxisRadians(degrees * kDeg2Rad, Normalized(axis));
}

Quaternion SlerpUnclamped(const Quaternion& x, const Quaternion& y, float a) {
    Quaternion z = y;
    float cosTheta = glm::dot(x, y);
    // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
    if (cosTheta < 0.0f) {
        z = -y;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - glm::epsilon<float>()) {
        // Nearly the same rotation: sin(angle) would divide by almost nothing.
        return Quaternion(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a),
                          glm::mix(x.z, z.z, a));
    }
    // Half the rotation angle: for rotations 90 degrees apart it is 45 degrees, and a = 0.5
    // weights both ends by sin(22.5)/sin(45), about 0.541.
    const float angle = dmath::acos(cosTheta);
    return (dmath::sin((1.0f - a) * angle) * x + dmath::sin(a * angle) * z) / dmath::sin(angle);
}

Matrix4 Perspective(float fovY, float aspect, float zNear, float zFar) {
    const float tanHalf = dmath::tan(fovY / 2.0f);
    Matrix4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    // Maps -zNear to depth -1 and -zFar to 1. With 1 and 3 the two depth terms are -2 and -3: z =
    // -3 gives 6 - 3 = 3, divided by w = 3.
    m[2][2] = -(zFar + zNear) / (zFar - zNear);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return m;
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Vector3 EulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where arc sine has no result.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = dmath::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = dmath::atan2(m[2][0], m[2][2]);
        z = dmath::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, y and z turn about the same axis, so z is set to 0 and y takes the
        // whole turn: Euler(90, 50, 20) comes back as about (90, 30, 0).
        y = dmath::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0)
            deg += 360.0f;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences below about 0.16 degrees read as exactly 0, which RotateTowards relies on to
    // return its target without dividing by zero.
    return d > 1.0f - 1e-6f ? 0.0f : dmath::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                      float maxMagnitudeDelta) {
    float lc = glm::length(current), lt = glm::length(target);
    if (lc < 1e-6f || lt < 1e-6f)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 a = current / lc, b = target / lt;
    float d = Clamp(glm::dot(a, b), -1.0f, 1.0f);
    float angle = dmath::acos(d);
    float len = lc + Clamp(lt - lc, -maxMagnitudeDelta, maxMagnitudeDelta);
    if (angle <= maxRadians || angle < 1e-6f)
        return b * len;
    Vector3 axis = glm::cross(a, b);
    // Nearly equal directions have returned above, so a vanishing cross product means opposite
    // ones, and a fixed axis is chosen.
    if (glm::length(axis) < 1e-6f)
        axis = std::abs(a.y) < 0.99f ? kUp : kRight;
    Quaternion q = AngleAxisRadians(maxRadians, glm::normalize(axis));
    return glm::normalize(q * a) * len;
}

}  // namespace engine::math
