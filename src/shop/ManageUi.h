#pragma once
// ManageUi: shows the skins panel in place of the swiping shop lists.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

class ManageUi : public Behaviour {
public:
    Ref<GameObject> skins_panel;  // scene-set
    Ref<GameObject> swipe;  // scene-set

    static void describe(TypeInfo<ManageUi>& t) {
        t.field("skins_panel", &ManageUi::skins_panel)
            .field("swipe", &ManageUi::swipe)
            .method("BTN_Skins", &ManageUi::BTN_Skins);
    }

    void BTN_Skins() {
        if (skins_panel) skins_panel->set_active(true);
        if (swipe) swipe->set_active(false);
    }
};
