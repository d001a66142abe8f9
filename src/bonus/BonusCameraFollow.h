#pragma once
// BonusCameraFollow: keeps the bonus level's camera at its authored offset behind the runner
// along the track, on the track's centre line, so the four lanes stay still on screen while the
// runner steers across them.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class BonusCameraFollow : public Behaviour {
public:
    Ref<GameObject> target;  // scene-set: the runner

    static void describe(TypeInfo<BonusCameraFollow>& t) {
        t.field("target", &BonusCameraFollow::target);
    }

    void start() override;
    void late_update() override;

private:
    float offset_z_ = 0.0f;
};
