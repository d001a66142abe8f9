/*
 * Stores the camera's z distance from its target once at start, then reapplies it after the
 * frame's updates, leaving x and y untouched.
 */
#include "bonus/BonusCameraFollow.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"

void BonusCameraFollow::start() {
    if (!target) target = GameObject::find_with_tag("Player");
    if (target) offset_z_ = transform()->position().z - target->transform()->position().z;
}

void BonusCameraFollow::late_update() {
    if (!target) return;
    Vec3 p = transform()->position();
    p.z = target->transform()->position().z + offset_z_;
    transform()->set_position(p);
}
