#pragma once
// Prefs: the game's access to the persistent store of this run of the app. The app opens the
// store in the data folder and installs it here. Without a store (a test that sets none) reads
// give the defaults and writes are dropped with one error line.
#include <string>

class KeyValueStore;

class Prefs {
public:
    /// Installs the store used by every call (not owned; null removes it).
    static void install(KeyValueStore* store);
    static KeyValueStore* store();

    static int get_int(const std::string& key, int def = 0);
    static std::string get_string(const std::string& key, const std::string& def = "");
    static void set_int(const std::string& key, int value);
    static void set_string(const std::string& key, const std::string& value);
    static bool has_key(const std::string& key);
    static void delete_key(const std::string& key);
};
