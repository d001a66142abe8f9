/*
 * Forwards reads and writes to the store installed for the current world; with none, reads return
 * the caller's default and writes are dropped. The store pointer and the warning flag sit in one
 * per-world record, so install must run in a world before its progress can be read or saved there.
 */
#include "platform/store/Prefs.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace kv {

namespace {
// The current world's store (the engine installs it) and whether a dropped write was reported.
struct Installed {
    KeyValueStore* store = nullptr;
    bool warned = false;
};
Installed& installed() {
    return World::current_state<Installed>();
}
void warn_once() {
    if (installed().warned) return;
    installed().warned = true;
    Log::error("no progress store is open; the write is dropped");
}
}  // namespace

void Prefs::install(KeyValueStore* s) {
    // Replacing the whole record also clears the warning flag, so after a store is removed the
    // next dropped set logs again.
    installed() = Installed{s, false};
}
KeyValueStore* Prefs::store() {
    return installed().store;
}

int Prefs::get_int(const std::string& key, int def) {
    return installed().store ? installed().store->get_int(key, def) : def;
}
// Without a store def comes back unclamped: def 0 with range 1..5 gives 0.
int Prefs::get_int_in(const std::string& key, int def, int lo, int hi) {
    return installed().store ? installed().store->get_int(key, def, lo, hi) : def;
}
void Prefs::set_ints(const std::vector<std::pair<std::string, int>>& values) {
    if (installed().store)
        installed().store->set_ints(values);
    else
        warn_once();
}
std::string Prefs::get_string(const std::string& key, const std::string& def) {
    return installed().store ? installed().store->get_string(key, def) : def;
}
void Prefs::set_int(const std::string& key, int value) {
    if (installed().store)
        installed().store->set_int(key, value);
    else
        warn_once();
}
void Prefs::set_string(const std::string& key, const std::string& value) {
    if (installed().store)
        installed().store->set_string(key, value);
    else
        warn_once();
}
bool Prefs::has_key(const std::string& key) {
    return installed().store && installed().store->has_key(key);
}
void Prefs::delete_key(const std::string& key) {
    // Unlike the setters, a delete without a store logs nothing.
    if (installed().store) installed().store->delete_key(key);
}

}  // namespace kv
