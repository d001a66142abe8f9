/*
 * Keeps the player's progress in Prefs, with one surviving object as the access point. awake
 * settles which copy is the instance, then writes the defaults if the first-run marker is absent.
 * Getters and setters go straight to the store and cache nothing, so scenes see each other's
 * changes; only the level is range-checked, and that happens on reading.
 */
#include "flow/GameManager.h"

#include "flow/StoreKeys.h"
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
    // The key's presence is the marker; its stored value, 0, is not looked at.
    if (Prefs::has_key(StoreKeys::FIRSTTIME_GENARAL)) return;
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, 0);
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    Prefs::set_int(StoreKeys::COIN, 0);
    Prefs::set_int(StoreKeys::skin(0), 1);
    Prefs::set_int(StoreKeys::ACTIV_SKIN, 0);
    Prefs::set_int(StoreKeys::COUNT, 1);
    for (int n = 1; n <= 5; ++n) Prefs::set_int(StoreKeys::skin(n), 0);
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
    const int stored = Prefs::get_int(StoreKeys::LEVEL_GENERAL, 0);
    if (stored >= 0 && stored <= kMaxLevel) return stored;
    const int sound = stored < 0 ? 0 : kMaxLevel;
    // 0 is a valid level and never gets this far, so it can stand for nothing reported yet. Only
    // the latest bad value is remembered.
    static int reported = 0;  // one line per bad value, not one per read
    if (reported != stored) {
        reported = stored;
        Log::errorf("level_general holds {}, which is no level; playing level {} instead", stored,
                    sound);
    }
    return sound;
}
// Stores lv unchecked; read_level applies the bounds later.
void GameManager::setLevel(int lv) {
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, lv);
}
int GameManager::getcoin() {
    return Prefs::get_int(StoreKeys::COIN, 0);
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
