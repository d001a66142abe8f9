#pragma once
// UiManager: opens the skin menu over the screen it belongs to (with the "click" sound).
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class UiManager : public Behaviour {
public:
    static inline Ref<UiManager> instance;

    bool skinEnter = false;
    Ref<GameObject> ingamepanel;  // scene-set: hidden while the menu is open
    Ref<GameObject> playerSelectionPanel;  // scene-set: the skin menu

    static void describe(TypeInfo<UiManager>& t) {
        t.field("ingamepanel", &UiManager::ingamepanel)
            .field("playerSelectionPanel", &UiManager::playerSelectionPanel)
            .method("skinmenu", &UiManager::skinmenu);
    }

    void awake() override {
        if (!instance) instance = this;
    }
    void skinmenu();
};
