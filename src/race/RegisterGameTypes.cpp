#include "race/RegisterGameTypes.h"

#include "flow/GameManager.h"
#include "platform/core/TypeRegistry.h"
#include "race/BoxPush.h"

void register_race_types(Registry& r) {
    r.add<BoxPush>("BoxPush");
}

void register_flow_types(Registry& r) {
    r.add<GameManager>("GameManager");
}

void register_game_types(Registry& r) {
    register_race_types(r);
    register_flow_types(r);
}
