/*
 * Each late update gives the label the main camera's facing, zeroes the Euler angles whose flag is
 * off, and then sets its position from the one start() saved.
 */
#include "race/CameraRotateCanvas.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraComponent.h"

void CameraRotateCanvas::start() {
    localStartPosition = transform()->local_position();
}

void CameraRotateCanvas::late_update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    Transform* t = transform();
    const Quat view = cam->transform()->rotation();
    // Look along the camera's view, with the camera's up as up.
    t->set_rotation(math::look_rotation(view * Vec3(0, 0, 1), view * Vec3(0, 1, 0)));
    if (!(BillboardX && BillboardY && BillboardZ)) {
        const Vec3 e = t->euler_angles();
        t->set_euler_angles(
            Vec3(BillboardX ? e.x : 0.0f, BillboardY ? e.y : 0.0f, BillboardZ ? e.z : 0.0f));
    }
    // Restored before the shift; otherwise OffsetToCamera would add up frame after frame.
    t->set_local_position(localStartPosition);
    t->translate(t->forward() * OffsetToCamera);
}
