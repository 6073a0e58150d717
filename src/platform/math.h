#pragma once
// Math types and the game's interpolation helpers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

inline float clamp01(float t) { return t < 0.f ? 0.f : (t > 1.f ? 1.f : t); }
// Linear interpolation with the factor clamped to [0, 1].
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * clamp01(t); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// 3t^2 - 2t^3 of t clamped to [0, 1].
inline float smoothstep01(float t) {
    t = clamp01(t);
    return t * t * (3.f - 2.f * t);
}
// L - |(t mod 2L) - L|; zero for a non-positive length.
float pingpong(float t, float length);
// Rotation from Euler angles in degrees, applied z, then x, then y.
Quat eulerDegrees(const Vec3& degrees);
// Euler angles in degrees of a rotation (inverse of eulerDegrees).
Vec3 toEulerDegrees(const Quat& q);

}  // namespace tw
