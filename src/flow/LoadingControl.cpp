/*
 * Waits in the loading scene, then opens the scene chosen from the requested type and the stored
 * level. The type is static, so it outlives the scene change that go_to_loading starts.
 */
#include "flow/LoadingControl.h"

#include "flow/GameManager.h"
#include "flow/SceneTable.h"
#include "flow/StoreKeys.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/Prefs.h"

void LoadingControl::start() {
    start_routine(LoadNewScene());
}

std::string LoadingControl::target_scene(TYPE_LOADING type, int level_general) {
    // Stored level 2 gives 3 % 3 = 0 and opens the bonus scene.
    if (type != TYPE_LOADING::GAME_PLAY) return SceneTable::SHOP;
    // Every level whose shown number is a multiple of 3 is the music bonus level.
    return (level_general + 1) % 3 != 0 ? SceneTable::GAME_PLAY : SceneTable::LEVEL_BONUS;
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
