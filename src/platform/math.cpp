/*
 * Folds a number into a triangle wave and converts between Euler degrees and quaternions, where
 * both directions must keep the y * x * z order to stay inverses.
 */
#include "platform/math.h"

#include <cmath>

namespace tw {

float pingpong(float t, float length) {
    if (length <= 0.f) return 0.f;
    float m = std::fmod(t, 2.f * length);
    // fmod keeps the sign of t: t = -1 with length 3 gives -1, then 5, and the result is 1.
    if (m < 0.f) m += 2.f * length;
    return length - std::fabs(m - length);
}

Quat eulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Matrix of y * x * z order.
    const glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = sx > 1.f ? 1.f : (sx < -1.f ? -1.f : sx);
    const float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near ±90 degrees, y and z turn about the same axis, so y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0.f) deg[i] += 360.f;
    return deg;
}

}  // namespace tw
