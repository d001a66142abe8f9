#include "flow/LoadingControl.h"

#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/Prefs.h"
#include "race/LevelTable.h"

void LoadingControl::start() {
    start_routine(LoadNewScene());
}

std::string LoadingControl::target_scene(TYPE_LOADING type, int level_general) {
    if (type != TYPE_LOADING::GAME_PLAY) return SceneTable::SHOP;
    // Every level whose shown number is a multiple of 3 is the music bonus level.
    if ((level_general + 1) % 3 == 0) return SceneTable::LEVEL_BONUS;
    // The level table marks the levels whose scene starts the hero behind a gap it crosses on
    // the web.
    const LevelTable::Row* row = LevelTable::get().find(level_general);
    return row && row->swing ? SceneTable::GAME_PLAY_SWING : SceneTable::GAME_PLAY;
}

void LoadingControl::go_to_loading(TYPE_LOADING type) {
    currentTypeLoading = type;
    SceneTable::open(SceneTable::LOADING);
}

Routine LoadingControl::LoadNewScene() {
    co_await wait_seconds(2.0);
    // The static read works without a GameManager instance.
    const int level = GameManager::read_level();
    auto op = SceneTable::open_async(target_scene(currentTypeLoading, level));
    if (!op) co_return;  // logged; the loading scene stays
    while (!op->is_done()) {
        status = "Loading ...";
        co_await next_frame();
    }
}
