#pragma once
// Helpers of the shop tests: the real shop scene opened on a given store, and its labels.
#include <gtest/gtest.h>

#include <string>

#include "flow/FlowTestSupport.h"
#include "game/EngineNames.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

struct ShopStore {
    int level_general = 0;
    int coin = 0;
};

/// Opens the "Shop" scene after writing the first-run marker, the level and the coins.
inline void open_shop(SceneHarness& h, const ShopStore& s = {}) {
    h.store().set_int("firsttime_genaral", 0);
    h.store().set_int("level_general", s.level_general);
    h.store().set_int("coin", s.coin);
    ASSERT_TRUE(h.load_scene("Shop")) << h.last_error();
    h.step();
}

inline std::string text_of(SceneHarness& h, const std::string& id) {
    Text* t = h.get<Text>(id);
    return t ? t->text : "<missing " + id + ">";
}

inline bool shown(SceneHarness& h, const std::string& id) {
    GameObject* go = h.object(id);
    return go && go->active_in_hierarchy();
}
