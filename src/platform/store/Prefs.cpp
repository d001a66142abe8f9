#include "platform/store/Prefs.h"

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace {
KeyValueStore* g_store = nullptr;
bool g_warned = false;
void warn_once() {
    if (g_warned) return;
    g_warned = true;
    Log::error("no progress store is open; the write is dropped");
}
}  // namespace

void Prefs::install(KeyValueStore* s) {
    g_store = s;
    g_warned = false;
}
KeyValueStore* Prefs::store() {
    return g_store;
}

int Prefs::get_int(const std::string& key, int def) {
    return g_store ? g_store->get_int(key, def) : def;
}
int Prefs::get_int_in(const std::string& key, int def, int lo, int hi) {
    return g_store ? g_store->get_int(key, def, lo, hi) : def;
}
void Prefs::set_ints(const std::vector<std::pair<std::string, int>>& values) {
    if (g_store)
        g_store->set_ints(values);
    else
        warn_once();
}
std::string Prefs::get_string(const std::string& key, const std::string& def) {
    return g_store ? g_store->get_string(key, def) : def;
}
void Prefs::set_int(const std::string& key, int value) {
    if (g_store)
        g_store->set_int(key, value);
    else
        warn_once();
}
void Prefs::set_string(const std::string& key, const std::string& value) {
    if (g_store)
        g_store->set_string(key, value);
    else
        warn_once();
}
bool Prefs::has_key(const std::string& key) {
    return g_store && g_store->has_key(key);
}
void Prefs::delete_key(const std::string& key) {
    if (g_store) g_store->delete_key(key);
}
