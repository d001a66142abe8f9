#pragma once
// CameraRotateCanvas: keeps a label placed in the 3D scene (a name tag over a racer) turned
// along the main camera's view, optionally about chosen axes only, and held at its place.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class CameraRotateCanvas : public Behaviour {
public:
    bool BillboardX = true;  // scene-set: keep the turn about x
    bool BillboardY = true;  // scene-set: keep the turn about y
    bool BillboardZ = true;  // scene-set: keep the turn about z
    float OffsetToCamera = 0.0f;  // scene-set: shift along the label's own forward after turning
    Vec3 localStartPosition{0.0f};

    static void describe(TypeInfo<CameraRotateCanvas>& t) {
        t.field("BillboardX", &CameraRotateCanvas::BillboardX)
            .field("BillboardY", &CameraRotateCanvas::BillboardY)
            .field("BillboardZ", &CameraRotateCanvas::BillboardZ)
            .field("OffsetToCamera", &CameraRotateCanvas::OffsetToCamera);
    }

    void start() override;
    // After the camera has moved this frame.
    void late_update() override;
};
