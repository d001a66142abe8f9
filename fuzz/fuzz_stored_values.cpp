// The stored values read at start: a store holding any keys, of any SQLite type (a whole number
// past int, a real, a null, bytes that are not UTF-8), then the start's reads through the game's
// accessors, the first-run defaults and the ad pacing's stored time.
//
// Input: lines of "key<TAB>kind value", kind i (whole number), s (text, raw bytes), r (real),
// n (null).
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzSupport.h"
#include "flow/AdPacing.h"
#include "flow/GameManager.h"
#include "flow/StoreKeys.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/Prefs.h"

using namespace kv;

namespace {
void plant(sqlite3* db, const std::string& key, char kind, const std::string& value) {
    sqlite3_stmt* st = nullptr;
    const char* sql = kind == 's'   ? "INSERT OR REPLACE INTO entries VALUES (?1, 'string', NULL, ?2)"
                      : kind == 'n' ? "INSERT OR REPLACE INTO entries VALUES (?1, 'int', NULL, NULL)"
                                    : "INSERT OR REPLACE INTO entries VALUES (?1, 'int', ?2, NULL)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (kind == 's') sqlite3_bind_text(st, 2, value.data(), int(value.size()), SQLITE_TRANSIENT);
    if (kind == 'i') sqlite3_bind_int64(st, 2, std::strtoll(value.c_str(), nullptr, 10));
    if (kind == 'r') sqlite3_bind_double(st, 2, std::strtod(value.c_str(), nullptr));
    sqlite3_step(st);
    sqlite3_finalize(st);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::scratch() / "values";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "progress.db").string();
    {
        auto made = KeyValueStore::open(file);  // the game's own shape, then the planted rows
        if (!made) return 0;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        const std::string input = fuzz::text(data, size);
        for (size_t at = 0; at < input.size();) {
            size_t end = input.find('\n', at);
            if (end == std::string::npos) end = input.size();
            const std::string line = input.substr(at, end - at);
            at = end + 1;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || tab + 1 >= line.size()) continue;
            plant(db, line.substr(0, tab), line[tab + 1], line.substr(tab + 2));
        }
    }
    sqlite3_close(db);

    auto store = KeyValueStore::open(file);
    if (!store) return 0;
    Prefs::install(store.value().get());
    GameManager gm;
    gm.onstartfirsttime();
    (void)gm.getlevel();
    (void)gm.addcoin(4);
    for (int n = 0; n <= 5; ++n) (void)gm.getskin(n);
    (void)gm.getactivSkin();
    (void)gm.getcountActive();
    for (int n = 0; n < 5; ++n) {
        (void)Prefs::get_int(StoreKeys::unlocked_player(n), n == 0 ? 1 : 0);
        (void)Prefs::get_int(StoreKeys::unlocked_pet(n), n == 0 ? 1 : 0);
    }
    for (const char* key : {StoreKeys::INDEX_PLAYER, StoreKeys::INDEX_PET, StoreKeys::COUNT_OPEN_ADS,
                            StoreKeys::COUNT_SHOW_ADS_WIN})
        (void)Prefs::get_int(key, 0);
    (void)AdPacing::parse_stamp(Prefs::get_string(StoreKeys::DATE_CHECK_ADS_WIN, ""));
    (void)Prefs::get_string(StoreKeys::NAME_PANEL_CHARACTER, "");
    Prefs::install(nullptr);
    return 0;
}
