#include "flow/GameManager.h"

#include "flow/StoreKeys.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Math.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/Prefs.h"

void GameManager::awake() {
    if (instance && instance.get() != this) {
        World::current().destroy(game_object());
    } else {
        instance = this;
        World::current().dont_destroy_on_load(game_object());
    }
    // Runs for a duplicate too: after resetall the surviving object does not awake again, so a
    // copy in the reloaded scene can write the defaults.
    onstartfirsttime();
}

bool GameManager::exists_for(const char* caller) {
    if (instance) return true;
    Log::errorf("{} needs a GameManager, and this scene has none (open the game from its splash)",
                caller);
    return false;
}

void GameManager::onstartfirsttime() {
    if (Prefs::has_key(StoreKeys::FIRSTTIME_GENARAL)) return;
    // One transaction with the marker: a start cut off half-way leaves neither, and the next
    // start writes the whole set.
    std::vector<std::pair<std::string, int>> defaults = {
        {StoreKeys::LEVEL_GENERAL, 0}, {StoreKeys::FIRSTTIME_GENARAL, 0}, {StoreKeys::COIN, 0},
        {StoreKeys::skin(0), 1},       {StoreKeys::ACTIV_SKIN, 0},        {StoreKeys::COUNT, 1}};
    for (int n = 1; n <= 5; ++n) defaults.emplace_back(StoreKeys::skin(n), 0);
    Prefs::set_ints(defaults);
}

void GameManager::update() {
    // Debug level skip: N adds one level, then a random scene of the build opens.
    if (!Input::get_key_down(Key::n)) return;
    // getlevel has already bounded the old value, so a stored -5 counts as 0 and becomes 1.
    setLevel(getlevel() + 1);
    SceneManager::load_scene(Random::range(0, SceneManager::scene_count_in_build()));
}

int GameManager::getlevel() {
    return read_level();
}

int GameManager::read_level() {
    return Prefs::get_int_in(StoreKeys::LEVEL_GENERAL, 0, 0, kMaxLevel);
}
void GameManager::setLevel(int lv) {
    // Past the last level the game stays at it, so what is written always reads back as written.
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, std::clamp(lv, 0, kMaxLevel));
}
int GameManager::getcoin() {
    return Prefs::get_int(StoreKeys::COIN, 0);
}
int GameManager::addcoin(int paid) {
    const int before = getcoin();
    const int after = math::saturating_add(before, paid);
    // A balance already at the limit is not rewritten (a stored value past it stays as it is).
    if (after != before) setcoin(after);
    return after;
}
void GameManager::setcoin(int nbr) {
    Prefs::set_int(StoreKeys::COIN, nbr);
}
int GameManager::getskin(int numSkin) {
    return Prefs::get_int(StoreKeys::skin(numSkin), 0);
}
void GameManager::setskin(int numSkin, int active) {
    Prefs::set_int(StoreKeys::skin(numSkin), active);
}
int GameManager::getactivSkin() {
    return Prefs::get_int(StoreKeys::ACTIV_SKIN, 0);
}
void GameManager::setactivSkin(int activSkin) {
    Prefs::set_int(StoreKeys::ACTIV_SKIN, activSkin);
}
int GameManager::getcountActive() {
    return Prefs::get_int(StoreKeys::COUNT, 0);
}
void GameManager::setcountActive(int nbr) {
    Prefs::set_int(StoreKeys::COUNT, nbr);
}

void GameManager::resetall() {
    // Only the marker goes here; the old level, coins and skins stay until onstartfirsttime
    // overwrites them.
    Prefs::delete_key(StoreKeys::FIRSTTIME_GENARAL);
    SceneManager::load_scene(SceneManager::active_scene_index());
}
