#include "race/CameraController.h"

#include <algorithm>
#include <cmath>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "race/ConstaneGame.h"

namespace {
// Height of the course's centre line that the camera is pulled toward each frame.
constexpr float kCentreHeight = 1.2f;
// Per-frame pull toward the centre line (not scaled by frame time).
constexpr float kCentrePull = 0.4f;

// Critically damped spring toward `target` (Game Programming Gems 4, 1.10), with no speed limit
// and no overshoot: the step that would pass the target lands on it.
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time,
                 float dt) {
    if (dt <= 0.0f) return current;
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 change = current - target;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vec3(0.0f);
    }
    return out;
}
}  // namespace

void CameraController::start() {
    player = GameObject::find(Names::OBJ_PLAYER);
    if (!player) {
        Log::errorf("CameraController on '{}': no object named '{}' to follow",
                    game_object()->name(), Names::OBJ_PLAYER);
        return;
    }
    originalDistance = transform()->position() - follow_point();
}

Vec3 CameraController::follow_point() const {
    const Vec3 hero = player->transform()->position();
    return Vec3(transform()->position().x, hero.y, hero.z);
}

void CameraController::late_update() {
    if (!player) return;
    const Vec3 target = follow_point() + originalDistance;
    Vec3 p = smooth_damp(transform()->position(), target, velocity, smoothTime, Time::delta_time());
    p = math::move_towards(p, Vec3(0.0f, kCentreHeight, p.z), kCentrePull);
    transform()->set_position(p);
}
