#pragma once
// CameraController: the race camera. It follows the hero's height and progress along z with
// critically damped smoothing, is held on the course's centre line, and never turns.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class CameraController : public Behaviour {
public:
    Vec3 velocity{0.0f};  // smoothing state carried from frame to frame
    Vec3 originalDistance{0.0f};  // camera minus follow point, taken at start-up
    Ref<GameObject> player;
    float smoothTime = 0.1f;  // scene-set

    static void describe(TypeInfo<CameraController>& t) {
        t.field("smoothTime", &CameraController::smoothTime);
    }

    void start() override;
    // After update, so the camera sees the hero where this frame's physics steps left it.
    void late_update() override;

private:
    Vec3 follow_point() const;
};
