#pragma once
// Prefs: the game's access to the persistent store of this run of the app. The app opens the
// store in the data folder and installs it here. Without a store (a test that sets none) reads
// give the defaults and writes are dropped with one error line.
#include <string>
#include <utility>
#include <vector>

namespace kv {

class KeyValueStore;

class Prefs {
public:
    /// Installs the store used by every call (not owned; null removes it).
    static void install(KeyValueStore* store);
    static KeyValueStore* store();

    static int get_int(const std::string& key, int def = 0);
    /// The int under key, clamped into lo..hi with one error line per key (the stored value is
    /// left as it is until the game writes the key).
    static int get_int_in(const std::string& key, int def, int lo, int hi);
    /// Writes several ints at once: after a crash either all of them are stored or none.
    static void set_ints(const std::vector<std::pair<std::string, int>>& values);
    static std::string get_string(const std::string& key, const std::string& def = "");
    static void set_int(const std::string& key, int value);
    static void set_string(const std::string& key, const std::string& value);
    static bool has_key(const std::string& key);
    static void delete_key(const std::string& key);
};

}  // namespace kv
