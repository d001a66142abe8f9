#pragma once
// KeyValueStore: the game's persistent progress, a map from key to an int or a string, kept in
// one SQLite file in WAL mode. Every write is durable when the call returns; there is no save call.
//
// Threads: main thread only. The connection is opened without SQLite's own locking and the cached
// statements are shared by every call, so no two calls may ever run at the same time.
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

class KeyValueStore {
public:
    /// Opens or creates the store at path. Only a file that SQLite reports as corrupt, or not a
    /// database (an empty file too), is moved aside with its side files and replaced by a fresh
    /// one. A store that cannot be written (a read-only folder or file, side files of another
    /// owner, a side file that cannot be opened) is opened read-only: its progress is shown, one
    /// line says that nothing is saved, and writes are dropped. `path` may be a link that stays in
    /// its folder; one that leads out of it is refused.
    static Result<std::unique_ptr<KeyValueStore>> open(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int stored under key, or def when the key is absent. A stored value that is a string
    /// reads as def, one outside lo..hi (or outside int) as the nearest of the two, each with one
    /// error line per key while the store is open; the stored value itself is left alone.
    int get_int(const std::string& key, int def, int lo = INT_MIN, int hi = INT_MAX) const;
    /// The string stored under key, or def when the key is absent or holds an int.
    std::string get_string(const std::string& key, const std::string& def) const;
    /// Stores an int under key, replacing any earlier value; committed on return.
    void set_int(const std::string& key, int value);
    /// Stores several ints in one transaction: all of them are stored, or none.
    void set_ints(const std::vector<std::pair<std::string, int>>& values);
    /// Stores a string under key, replacing any earlier value; committed on return.
    void set_string(const std::string& key, const std::string& value);
    /// True when key holds a value of either type.
    bool has_key(const std::string& key) const;
    /// Removes key and its value; an absent key is left as it is.
    void delete_key(const std::string& key);
    /// Every stored key, in byte order.
    std::vector<std::string> keys() const;
    /// Runs SQLite's full integrity check on the file; true when it finds nothing wrong.
    bool integrity_ok() const;
    /// The absolute path of the database file.
    const std::string& path() const { return path_; }
    /// True when the store was opened read-only (writes are dropped).
    bool read_only() const { return !copy_dir_.empty(); }

private:
    KeyValueStore(sqlite3* db, std::string path);
    template <typename Connect>
    static Result<std::unique_ptr<KeyValueStore>> open_copy(const std::string& path,
                                                            const std::string& why,
                                                            Connect connect);
    bool prepare_statements(std::string& error);
    void run_write(sqlite3_stmt* statement, const std::string& key, const char* what);

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_int_ = nullptr;
    sqlite3_stmt* upsert_string_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
    std::string copy_dir_;  // read-only: the private copy of the file that is read
    mutable std::set<std::string> reported_;  // keys whose bad value was reported
};

}  // namespace kv
