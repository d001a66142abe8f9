#pragma once
// SwingAreaControl: on the scene object named "SwingAreaControl"; points at the hero's and the
// enemy's swing areas, which start hidden.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class SwingAreaControl : public Behaviour {
public:
    Ref<GameObject> ObjectSwingArea;  // scene-set: the hero's swing area
    Ref<GameObject> ObjectSwingAreaEnemy;  // scene-set: the enemy's swing area

    static void describe(TypeInfo<SwingAreaControl>& t) {
        t.field("ObjectSwingArea", &SwingAreaControl::ObjectSwingArea)
            .field("ObjectSwingAreaEnemy", &SwingAreaControl::ObjectSwingAreaEnemy);
    }
};
