#pragma once
// PanelPop: a short pop each time a UI element is shown: it grows from start_scale to its own
// scale with a slight overshoot. Panels, buttons and the win panel's coin icons carry it.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

class PanelPop : public Behaviour {
public:
    float start_scale = 0.6f;  // scene-set
    float duration = 0.25f;  // scene-set: seconds
    float delay = 0.0f;  // scene-set: seconds after being shown

    static void describe(TypeInfo<PanelPop>& t) {
        t.field("start_scale", &PanelPop::start_scale)
            .field("duration", &PanelPop::duration)
            .field("delay", &PanelPop::delay);
    }

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    Vec3 rest_scale_{1.0f};
    Tween pop_;
};
