#pragma once
// BoxControl: one breakable note box. The runner breaks it once (isDestroy); its fragments and
// coin are shown as it flies apart, and the note holding it is removed 0.6 s after the hit.
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class BoxControl : public Behaviour {
public:
    static constexpr double kRemoveDelay = 0.6;

    bool isDestroy = false;
    std::vector<Ref<GameObject>> listManhVo;  // scene-set: fragments, hidden, each with a body
    Ref<GameObject> ObjectAddCoin;  // scene-set: the coin shown as the box breaks

    static void describe(TypeInfo<BoxControl>& t) {
        t.field("listManhVo", &BoxControl::listManhVo)
            .field("ObjectAddCoin", &BoxControl::ObjectAddCoin)
            .method("DestroyParent", &BoxControl::DestroyParent);
    }

    /// Destroys the object holding this box (the note) 0.6 s from now.
    void DestroyParent();

private:
    Routine destroy_parent_later();
};
