#pragma once
// Helpers for the animator tests: error lines caught from the log, and angles between rotations.
#include <cmath>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "support/ErrorLines.h"

namespace anim_test {

/// Collects the error lines written while it lives (and keeps them off standard error).
/// Angle in degrees between two rotations.
inline float angle_between(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::fmin(d, 1.0f)));
}

/// A rotation of `degrees` about z, as clips write [0, 0, degrees].
inline Quat roll(float degrees) {
    return math::from_euler_degrees(Vec3(0, 0, degrees));
}

}  // namespace anim_test
