/*
 * Copies components one by one between the two math libraries, with no change of axes, handedness
 * or units.
 */
#include "platform/physics/BulletConvert.h"

#include <LinearMath/btTransform.h>

namespace kv {

namespace bullet {
btVector3 to_bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

btQuaternion to_bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

btTransform to_bt(const Vec3& position, const Quat& rotation) {
    return btTransform(to_bt(rotation), to_bt(position));
}

Vec3 to_vec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}

// Quat takes w first, while btQuaternion takes it last.
Quat to_quat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
}  // namespace bullet

}  // namespace kv
