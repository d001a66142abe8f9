#pragma once
// Dumble_position: one dumbbell slot of a stage. A placed dumbbell is a child of its slot's
// object until a racer takes it; the taker frees the slot again.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class Dumble_position : public Behaviour {
public:
    bool is_empty = true;  // no dumbbell placed since the slot was last emptied

    static void describe(TypeInfo<Dumble_position>& t) {
        t.field("is_empty", &Dumble_position::is_empty);
    }
};
