#pragma once
// Vector and quaternion types of the engine (glm). Rotations are quaternions; Euler angles are
// degrees, applied in the order z, x, y (yaw outermost), as a scene editor shows them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace kv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {
/// Quaternion from Euler angles in degrees (x pitch, y yaw, z roll).
Quat from_euler_degrees(const Vec3& euler);
/// Euler angles in degrees, each in [0, 360), of a quaternion.
Vec3 to_euler_degrees(const Quat& q);
/// Moves `from` toward `to` by at most `max_step`, never past it.
Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step);
/// Linear interpolation with t clamped to [0, 1].
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float lerp(float a, float b, float t);
/// Rotation that looks along `forward` (+z is forward) with `up` as up.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Distance between two points.
float distance(const Vec3& a, const Vec3& b);
/// a + b, stopping at the int limits instead of wrapping.
int saturating_add(int a, int b);
}  // namespace math

}  // namespace kv
