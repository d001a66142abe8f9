/*
 * Moves the bob along a computed arc by setting its position from an angle and an angular speed.
 * Showing the area finds the character and starts a routine that places the pivot and bob once,
 * then steps the bob each frame until the character or bob is gone. Each step aims for a speed
 * whose sign is the opposite of speedSwingDirection, and a turning point flips that sign.
 */
#include "swing/SwingArea.h"

#include <algorithm>
#include <cmath>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void SwingArea::on_enable() {
    GameObject* found = isPlayer ? GameObject::find_with_tag("Player") : GameObject::find("Enemy");
    if (!found) {
        Log::errorf("{}: no {} to swing; the swing stays still", game_object()->name(),
                    isPlayer ? "object tagged \"Player\"" : "object named \"Enemy\"");
        return;
    }
    if (!bob) {
        Log::errorf("{}: no bob (first child) to carry; the swing stays still",
                    game_object()->name());
        return;
    }
    player = Ref<GameObject>(found);
    swinger = Ref<Transform>(found->transform());
    start_routine(SwingBob());
}

void SwingArea::makeSwingCalculations() {
    const Vec3 s = swinger->position();
    transform()->set_position(Vec3(s.x, s.y + float(radius), s.z));
    bob->set_position(Vec3(s.x, s.y, transform()->position().z));
    bobMoveSpeed = 0.0f;
    moveAngle = 0.0f;
    speedSwingDirection = 1.0f;
    speedDirection = -speedSwingDirection;
}

void SwingArea::place_bob() {
    const float theta = glm::radians(moveAngle);
    // The minus before the sine sends negative angles toward +z: at -60 degrees and radius 10 the
    // bob hangs 5 below the pivot and about 8.66 ahead.
    bob->set_position(transform()->position() +
                      float(radius) * Vec3(0.0f, -std::cos(theta), -std::sin(theta)));
}

void SwingArea::compareArcLength() {
    // Past a turning point the bob stops there, at rest, and heads back down: the speed rule
    // then speeds it up again toward the other side.
    const bool past_forward = speedDirection < 0.0f && moveAngle <= -angle;
    const bool past_back = speedDirection > 0.0f && moveAngle >= angle;
    if (past_forward || past_back) {
        moveAngle = past_forward ? -angle : angle;
        bobMoveSpeed = 0.0f;
        speedSwingDirection = -speedSwingDirection;
        place_bob();
    }
    speedDirection = -speedSwingDirection;
}

void SwingArea::step_bob(float dt) {
    if (!bob) return;
    const float t = std::clamp(dt, 0.0f, 1.0f);
    // The speed closes the fraction t of its gap to the target: from rest, with dt 0.02 and
    // maxSpeed 60, it becomes -1.2. The clamp keeps a frame longer than a second from
    // overshooting.
    bobMoveSpeed = bobMoveSpeed + (speedDirection * maxSpeed - bobMoveSpeed) * t;
    moveAngle = moveAngle + bobMoveSpeed * dt;
    place_bob();
    compareArcLength();
}

Routine SwingArea::SwingBob() {
    makeSwingCalculations();
    for (;;) {
        if (!swinger || !bob) co_return;  // the character or the bob was destroyed
        step_bob(Time::delta_time());
        co_await end_of_frame();
    }
}
