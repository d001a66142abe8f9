#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <array>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/Log.h"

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

// Failures that say nothing about the file's contents: another process holds it, or memory or
// disk ran out. Setting the file aside for these would hide intact progress from the player.
bool is_transient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

OpenFailure failure(sqlite3* db, int rc) {
    return {db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), !is_transient(rc)};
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
    const std::string path = fs::absolute(requested, ec).lexically_normal().string();
    if (ec) return Error{fmt::format("store {}: {}", requested, ec.message())};
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder, ec);
    if (ec)
        return Error{fmt::format("store {}: cannot create folder {}: {}", path, folder.string(),
                                 ec.message())};
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return Error{fmt::format("store {}: exists but is not a regular file", path)};

    // Opens the file as a store, or reports why it cannot be used and whether the file is to blame.
    auto connect = [&path](OpenFailure& failed) -> std::unique_ptr<KeyValueStore> {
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
            // A database with a table of this name but another shape is not ours to use.
            failed = {error, true};
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            return nullptr;
        }
        return store;
    };

    OpenFailure failed;
    if (auto store = connect(failed)) return store;
    if (!failed.damaged) return Error{fmt::format("store {}: {}", path, failed.message)};

    const std::string aside = free_aside_name(path);
    if (std::string error = move_aside(path, aside); !error.empty())
        return Error{fmt::format("store {} is unusable ({}) and could not be moved to {}: {}", path,
                                 failed.message, aside, error)};
    Log::errorf("store {} is unusable ({}); kept it as {} and started a fresh store", path,
                failed.message, aside);

    OpenFailure fresh_failed;
    if (auto store = connect(fresh_failed)) return store;
    return Error{
        fmt::format("store {}: cannot create a fresh store: {}", path, fresh_failed.message)};
}

int KeyValueStore::get_int(const std::string& key, int def) const {
    StatementUse use(select_);
    bind_text(select_, 1, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        if (!row_has_type(select_, "int")) return def;
        sqlite3_int64 value = sqlite3_column_int64(select_, 1);
        if (value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
        Log::errorf("store {}: key \"{}\" holds {}, outside the int range; using {}", path_, key,
                    value, def);
    } else if (rc != SQLITE_DONE) {
        Log::errorf("store {}: cannot read key \"{}\": {}", path_, key, sqlite3_errmsg(db_));
    }
    return def;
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
    StatementUse use(upsert_int_);
    bind_text(upsert_int_, 1, key);
    sqlite3_bind_int64(upsert_int_, 2, value);
    run_write(upsert_int_, key, "write");
}

void KeyValueStore::set_string(const std::string& key, const std::string& value) {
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
