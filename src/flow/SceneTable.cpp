/*
 * Guards scene changes with a lookup in the build list: open and open_async both pass through
 * check first, so neither hands SceneManager a name outside the list.
 */
#include "flow/SceneTable.h"

#include <algorithm>

#include "game/EngineNames.h"
#include "platform/core/Log.h"
#include "platform/scene_io/SceneManager.h"

namespace SceneTable {

bool in_build(const std::string& name) {
    const auto& b = SceneManager::build_list();
    // The match is exact, including case: "shop" does not find "Shop".
    return std::find(b.begin(), b.end(), name) != b.end();
}

namespace {
bool check(const std::string& name) {
    if (in_build(name)) return true;
    Log::errorf("scene '{}' is not in the build list; staying in '{}'", name,
                SceneManager::active_scene_name());
    return false;
}
}  // namespace

bool open(const std::string& name) {
    if (!check(name)) return false;
    SceneManager::load_scene(name);
    return true;
}

std::shared_ptr<SceneLoadOperation> open_async(const std::string& name) {
    // Callers must test for this null; LoadingControl ends its routine on it.
    if (!check(name)) return nullptr;
    return SceneManager::load_scene_async(name);
}

}  // namespace SceneTable
