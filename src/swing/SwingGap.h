#pragma once
// SwingGap: the gap a swing level's hero crosses on the web. It shows the RELEASE button while
// the hero swings, and after the hero lets go it tells whether the hero landed or fell. A hero
// that falls into the gap tries the level again (through the loading scene, at the same level;
// nothing stored changes). A hero that reaches the gap without a working swing is set down on
// the far side, so a broken level stays playable.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class SwingGap : public Behaviour {
public:
    Ref<GameObject> releaseButton;  // scene-set: shown while the hero swings
    Ref<Transform> landing;  // scene-set: where a hero without a working swing is set down
    float fallDepth = -8.0f;  // scene-set: below this height the hero fell into the gap

    static void describe(TypeInfo<SwingGap>& t) {
        t.field("releaseButton", &SwingGap::releaseButton)
            .field("landing", &SwingGap::landing)
            .field("fallDepth", &SwingGap::fallDepth);
    }

    void update() override;

private:
    bool released_ = false;  // the hero's swing has ended
    bool resolved_ = false;  // its landing or fall was told
};
