#pragma once
// Conversions between engine math and Bullet math, for the physics sources only. Bullet types are
// forward-declared so that this header stays free of Bullet includes.
#include "platform/core/Math.h"

class btVector3;
class btQuaternion;
class btTransform;

namespace kv {

namespace bullet {
/// Engine vector to Bullet vector.
btVector3 to_bt(const Vec3& v);
/// Engine quaternion to Bullet quaternion.
btQuaternion to_bt(const Quat& q);
/// Transform from a position and a rotation.
btTransform to_bt(const Vec3& position, const Quat& rotation);
/// Bullet vector to engine vector.
Vec3 to_vec3(const btVector3& v);
/// Bullet quaternion to engine quaternion.
Quat to_quat(const btQuaternion& q);
}  // namespace bullet

}  // namespace kv
