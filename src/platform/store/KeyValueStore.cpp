#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// One row per key. `type` says which of the two value columns holds the value, so a key read with
// the other type's getter yields the caller's default instead of a converted value.
constexpr const char* schema_sql =
    "CREATE TABLE IF NOT EXISTS entries ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID";

// SQLite keeps these beside the database; they belong to it and move with it when it is set aside.
constexpr std::array<const char*, 3> side_file_suffixes = {"-wal", "-shm", "-journal"};

// What went wrong while opening a file, and whether the file itself is to blame.
struct OpenFailure {
    std::string message;
    bool damaged = false;
};

// Only SQLite's own verdict on the contents sets a file aside: corrupt, or not a database. Any
// other failure (a busy file, a side file that cannot be opened, a full disk) says nothing about
// the progress in it, and setting it aside would hide that progress from the player.
bool is_damage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

OpenFailure failure(sqlite3* db, int rc) {
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), is_damage(rc)};
}

// Why the store at path cannot be written, or an empty text. Checked before SQLite opens it, so
// that a healthy store in a read-only place is read, not mistaken for damage.
std::string unwritable_reason(const std::string& path, const fs::path& folder) {
    std::error_code ec;
    if (access(folder.c_str(), W_OK) != 0)
        return fmt::format("the folder {} is read-only", folder.string());
    if (fs::exists(fs::symlink_status(path, ec)) && access(path.c_str(), W_OK) != 0)
        return "the file is read-only";
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        const auto link = fs::symlink_status(side, ec);
        if (!fs::exists(link)) continue;
        const auto target = fs::status(side, ec);
        if (!fs::exists(target)) return fmt::format("{} is a link to nothing", side);
        if (!fs::is_regular_file(target)) return fmt::format("{} is not a regular file", side);
        if (access(side.c_str(), R_OK | W_OK) != 0)
            return fmt::format("{} cannot be written", side);
    }
    return {};
}

// Closes a connection that failed to open without letting SQLite checkpoint its WAL into the
// file first, so that a damaged file is set aside exactly as it was found.
void close_untouched(sqlite3* db) {
    if (!db) return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

// Runs the full integrity check. Returns the SQLite code; problem gets the first reported fault,
// and stays empty when the check passes.
int check_integrity(sqlite3* db, std::string& problem) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    problem.clear();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW) break;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string_view row = text ? text : "";
        if (row != "ok" && problem.empty()) problem = row;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs one statement that yields at most one text row; result gets that row.
int run_pragma(sqlite3* db, const char* sql, std::string& result) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            result = text ? text : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// Resets a cached statement and drops its bindings when a call is done with it, so that no
// binding outlives the caller's strings.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Binds text without copying; valid while the string lives, which StatementUse guarantees.
int bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

bool row_has_type(sqlite3_stmt* statement, std::string_view type) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return text && type == text;
}

// The first name beside path, counting up from 1, that neither the database nor any of its side
// files uses yet, so that an earlier set-aside file is never overwritten.
std::string free_aside_name(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string candidate = fmt::format("{}.corrupt-{}", path, n);
        std::error_code ec;
        bool taken = fs::exists(fs::symlink_status(candidate, ec));
        for (const char* suffix : side_file_suffixes)
            taken = taken || fs::exists(fs::symlink_status(candidate + suffix, ec));
        if (!taken) return candidate;
    }
}

// Moves the database and its side files to aside; returns an empty text on success.
std::string move_aside(const std::string& path, const std::string& aside) {
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
    for (const char* suffix : side_file_suffixes) {
        std::string side = path + suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, aside + suffix, ec);
        if (ec) return fmt::format("{}: {}", side, ec.message());
    }
    return {};
}

}  // namespace

KeyValueStore::KeyValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

KeyValueStore::~KeyValueStore() {
    for (sqlite3_stmt* statement : {select_, upsert_int_, upsert_string_, delete_, keys_})
        sqlite3_finalize(statement);
    // Closing the last connection checkpoints the WAL back into the file and removes it.
    sqlite3_close_v2(db_);
    std::error_code ec;
    if (!copy_dir_.empty()) fs::remove_all(copy_dir_, ec);
}

bool KeyValueStore::prepare_statements(std::string& error) {
    struct Entry {
        sqlite3_stmt** target;
        const char* sql;
    };
    const Entry entries[] = {
        {&select_, "SELECT type, int_value, text_value FROM entries WHERE key = ?1"},
        {&upsert_int_,
         "INSERT OR REPLACE INTO entries (key, type, int_value, text_value)"
         " VALUES (?1, 'int', ?2, NULL)"},
        {&upsert_string_,
         "INSERT OR REPLACE INTO entries (key, type, int_value, text_value)"
         " VALUES (?1, 'string', NULL, ?2)"},
        {&delete_, "DELETE FROM entries WHERE key = ?1"},
        {&keys_, "SELECT key FROM entries ORDER BY key"},
    };
    for (const Entry& entry : entries) {
        int rc = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.target,
                                    nullptr);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

Result<std::unique_ptr<KeyValueStore>> KeyValueStore::open(const std::string& requested) {
    std::error_code ec;
    // An absolute path can never be read as an SQLite URI ("file:...") with its own options.
    std::string path = fs::absolute(requested, ec).lexically_normal().string();
    if (ec) return Error{fmt::format("store {}: {}", requested, ec.message())};
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder, ec);
    if (ec)
        return Error{fmt::format("store {}: cannot create folder {}: {}", path, folder.string(),
                                 ec.message())};
    auto followed = data_file_path(folder.string(), fs::path(path).filename().string());
    if (!followed) return Error{"store " + followed.error()};
    path = followed.value();
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return Error{fmt::format("store {}: exists but is not a regular file", path)};

    // Opens a file as a store, or reports why it cannot be used and whether the file is to blame.
    auto connect = [](const std::string& path, OpenFailure& failed) -> std::unique_ptr<KeyValueStore> {
        sqlite3* db = nullptr;
        // The store is used from the main thread only, so SQLite's own mutexes are not needed.
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        auto fail = [&](int code) {
            failed = failure(db, code);
            close_untouched(db);
            return nullptr;
        };
        if (rc != SQLITE_OK) return fail(rc);
        // Another process briefly holding the file (a second copy of the game) is waited for.
        sqlite3_busy_timeout(db, 1000);
        // The full check at every start costs little for a store this small, and finds damage
        // before any write builds on it. It runs before anything that could write to the file.
        std::string problem;
        rc = check_integrity(db, problem);
        if (rc != SQLITE_OK) return fail(rc);
        if (!problem.empty()) {
            failed = {"integrity check: " + problem, true};
            close_untouched(db);
            return nullptr;
        }
        std::string mode;
        rc = run_pragma(db, "PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return fail(rc);
        if (mode != "wal") {
            failed = {"cannot switch to WAL mode (journal mode stays " + mode + ")", false};
            close_untouched(db);
            return nullptr;
        }
        // WAL with synchronous=FULL is the safe choice: it syncs the log on every commit, so a
        // write survives not only a killed process (which WAL alone covers) but also power loss
        // right after the call, which NORMAL may lose.
        rc = run_pragma(db, "PRAGMA synchronous = FULL", mode);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema_sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        std::unique_ptr<KeyValueStore> store(new KeyValueStore(db, path));
        std::string error;
        if (!store->prepare_statements(error)) {
            // A database with a table of this name but another shape is not ours to use; it is
            // left as it is.
            failed = {error, false};
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            return nullptr;
        }
        return store;
    };

    // A new store is made under a name of its own and renamed into place when whole, so that a
    // start cut off while making it never leaves an empty file where the store belongs.
    auto create = [&connect](const std::string& path) -> std::string {
        const std::string made = path + ".new";
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(made + suffix, ec);
        OpenFailure failed;
        if (!connect(made, failed)) return failed.message;
        fs::rename(made, path, ec);
        return ec ? ec.message() : "";
    };
    if (!fs::exists(status) && unwritable_reason(path, folder).empty()) {
        if (std::string error = create(path); !error.empty())
            return Error{fmt::format("store {}: cannot create it: {}", path, error)};
    }
    // An empty file is no store the game wrote (SQLite would take it as a new one).
    const bool empty = fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec;
    const std::string unwritable = unwritable_reason(path, folder);
    OpenFailure failed{"the file is empty", true};
    if (!unwritable.empty()) return open_copy(path, unwritable, connect);
    if (!empty) {
        if (auto store = connect(path, failed)) return store;
        if (!failed.damaged) return open_copy(path, failed.message, connect);
    }

    const std::string aside = free_aside_name(path);
    if (std::string error = move_aside(path, aside); !error.empty())
        return Error{fmt::format("store {} is unusable ({}) and could not be moved to {}: {}", path,
                                 failed.message, aside, error)};
    Log::errorf("store {} is unusable ({}); kept it as {} and started a fresh store", path,
                failed.message, aside);

    OpenFailure fresh_failed;
    if (std::string error = create(path); !error.empty())
        return Error{fmt::format("store {}: cannot create a fresh store: {}", path, error)};
    if (auto store = connect(path, fresh_failed)) return store;
    return Error{
        fmt::format("store {}: cannot create a fresh store: {}", path, fresh_failed.message)};
}

template <typename Connect>
Result<std::unique_ptr<KeyValueStore>> KeyValueStore::open_copy(const std::string& path,
                                                                const std::string& why,
                                                                Connect connect) {
    // The file is read through a private copy (with its write-ahead log, which holds the latest
    // writes of a run that was cut off), so that SQLite never needs to write beside it.
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "kestrovan-store-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        return Error{fmt::format("store {} cannot be written ({}) nor copied to be read", path, why)};
    const fs::path copy = fs::path(tmpl) / "progress.db";
    if (fs::exists(path, ec)) fs::copy_file(path, copy, ec);
    std::error_code side_ec;  // a side file that cannot be copied is left out
    if (!ec && fs::is_regular_file(path + "-wal", side_ec))
        fs::copy_file(path + "-wal", copy.string() + "-wal", side_ec);
    OpenFailure failed;
    std::unique_ptr<KeyValueStore> store = ec ? nullptr : connect(copy.string(), failed);
    if (!store) {
        fs::remove_all(tmpl, ec);
        return Error{fmt::format("store {} cannot be written ({}) and cannot be read: {}", path,
                                 why, ec ? ec.message() : failed.message)};
    }
    store->copy_dir_ = tmpl;
    store->path_ = path;
    Log::errorf("store {} cannot be written ({}); the progress is shown, but nothing is saved "
                "this run",
                path, why);
    return store;
}

int KeyValueStore::get_int(const std::string& key, int def, int lo, int hi) const {
    StatementUse use(select_);
    bind_text(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return def;
    if (rc != SQLITE_ROW) {
        Log::errorf("store {}: cannot read key \"{}\": {}", path_, key, sqlite3_errmsg(db_));
        return def;
    }
    // One rule for a bad stored value: one line per key while the store is open, the nearest
    // sound value for the game to use, and the stored value left as it is.
    const auto report = [&](const std::string& held, int used) {
        if (reported_.insert(key).second)
            Log::errorf("store {}: key \"{}\" holds {}; using {} (kept as stored until the game "
                        "changes it)",
                        path_, key, held, used);
        return used;
    };
    if (!row_has_type(select_, "int")) return report("a string, not a whole number", def);
    const sqlite3_int64 value = sqlite3_column_int64(select_, 1);
    if (value >= lo && value <= hi) return int(value);
    return report(fmt::format("{}, outside {}..{}", value, lo, hi), value < lo ? lo : hi);
}

std::string KeyValueStore::get_string(const std::string& key, const std::string& def) const {
    StatementUse use(select_);
    bind_text(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        if (!row_has_type(select_, "string")) return def;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 2));
        // Bytes, not the C string: a value may hold NUL characters.
        return text ? std::string(text, sqlite3_column_bytes(select_, 2)) : std::string();
    }
    if (rc != SQLITE_DONE)
        Log::errorf("store {}: cannot read key \"{}\": {}", path_, key, sqlite3_errmsg(db_));
    return def;
}

void KeyValueStore::set_int(const std::string& key, int value) {
    if (read_only()) return;
    StatementUse use(upsert_int_);
    bind_text(upsert_int_, 1, key);
    sqlite3_bind_int64(upsert_int_, 2, value);
    run_write(upsert_int_, key, "write");
}

void KeyValueStore::set_ints(const std::vector<std::pair<std::string, int>>& values) {
    if (read_only()) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::errorf("store {}: cannot start a transaction: {}", path_, sqlite3_errmsg(db_));
        return;
    }
    for (const auto& [key, value] : values) {
        StatementUse use(upsert_int_);
        bind_text(upsert_int_, 1, key);
        sqlite3_bind_int64(upsert_int_, 2, value);
        if (sqlite3_step(upsert_int_) != SQLITE_DONE) {
            Log::errorf("store {}: cannot write key \"{}\": {}; none of the {} values is stored",
                        path_, key, sqlite3_errmsg(db_), values.size());
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::errorf("store {}: cannot commit {} values: {}", path_, values.size(),
                    sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void KeyValueStore::set_string(const std::string& key, const std::string& value) {
    if (read_only()) return;
    StatementUse use(upsert_string_);
    bind_text(upsert_string_, 1, key);
    bind_text(upsert_string_, 2, value);
    run_write(upsert_string_, key, "write");
}

bool KeyValueStore::has_key(const std::string& key) const {
    StatementUse use(select_);
    bind_text(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::errorf("store {}: cannot read key \"{}\": {}", path_, key, sqlite3_errmsg(db_));
    return rc == SQLITE_ROW;
}

void KeyValueStore::delete_key(const std::string& key) {
    if (read_only()) return;
    StatementUse use(delete_);
    bind_text(delete_, 1, key);
    run_write(delete_, key, "delete");
}

std::vector<std::string> KeyValueStore::keys() const {
    StatementUse use(keys_);
    std::vector<std::string> result;
    int rc;
    while ((rc = sqlite3_step(keys_)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys_, 0));
        result.emplace_back(text ? std::string(text, sqlite3_column_bytes(keys_, 0)) : "");
    }
    if (rc != SQLITE_DONE)
        Log::errorf("store {}: cannot list keys: {}", path_, sqlite3_errmsg(db_));
    return result;
}

bool KeyValueStore::integrity_ok() const {
    std::string problem;
    return check_integrity(db_, problem) == SQLITE_OK && problem.empty();
}

void KeyValueStore::run_write(sqlite3_stmt* statement, const std::string& key, const char* what) {
    // Each statement runs in its own implicit transaction, committed (and synced) by the step.
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return;
    Log::errorf("store {}: cannot {} key \"{}\": {}", path_, what, key, sqlite3_errmsg(db_));
    // A failed commit normally rolls back by itself; make sure no half transaction stays open to
    // swallow later writes.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace kv
