/*
 * Reads the level file into rows and answers lookups by level. Parsing is strict: the first error
 * refuses the whole text, so a half-read table is never returned. The loader turns such a refusal
 * into one log line and an empty table, on which every lookup falls through to the defaults.
 */
#include "race/LevelTable.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "game/EngineNames.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "race/ConstaneGame.h"

namespace {

constexpr const char* kLevelsFile = "data/levels.json";
constexpr float kMinPace = 0.25f;
constexpr float kMaxPace = 4.0f;
constexpr int kMaxLevel = 1000000;

// Both bounds are allowed, so 0.25 and 4 themselves pass.
bool pace_ok(float p) {
    return std::isfinite(p) && p >= kMinPace && p <= kMaxPace;
}

}  // namespace

// Names must match exactly, including case. The -1 for an unknown name is what parse tests for, so
// ground codes have to stay non-negative.
int ground_kind_by_name(const std::string& name) {
    using C = ConstaneGame;
    static const std::pair<const char*, int> kinds[] = {
        {"IS_PUSH", C::IS_PUSH},       {"IS_SWIM", C::IS_SWIM},     {"IS_SKATES", C::IS_SKATES},
        {"IS_PUSH_BALL", C::IS_PUSH_BALL}, {"IS_LEO_DU", C::IS_LEO_DU}, {"IS_STILTS", C::IS_STILTS},
        {"IS_FLY", C::IS_FLY},         {"IS_BO", C::IS_BO},         {"IS_RUSH", C::IS_RUSH},
        {"IS_ROOF", C::IS_ROOF}};
    for (const auto& [n, k] : kinds)
        if (name == n) return k;
    return -1;
}

// The pointer refers into rows, so it is valid only as long as the table lives and its rows are
// not changed.
const LevelTable::Row* LevelTable::find(int level) const {
    for (const Row& r : rows)
        if (r.level == level) return &r;
    return nullptr;
}

float LevelTable::opponent_pace(int level) const {
    const Row* r = find(level);
    return r ? r->opponent_pace : default_pace;
}

Result<LevelTable> LevelTable::parse(const std::string& text, const std::string& file) {
    auto parsed = json_check::parse(text, file);
    if (!parsed) return Error{parsed.error()};
    const nlohmann::json& root = parsed.value();
    if (!root.is_object()) return Error{file + ": expected an object"};
    LevelTable table;
    JsonFields top(root, file);
    top.reject_unknown({"default_opponent_pace", "levels"});
    // Read and checked before the rows, because each row starts from this pace and keeps it unless
    // it names its own.
    top.get("default_opponent_pace", table.default_pace);
    if (!top.ok()) return Error{top.error()};
    if (!pace_ok(table.default_pace))
        return Error{file + ": default_opponent_pace is outside 0.25..4"};
    // A file without levels is valid: it sets only the default pace.
    if (!root.contains("levels")) return table;
    const nlohmann::json& levels = root["levels"];
    if (!levels.is_array()) return Error{file + ": field 'levels': expected an array"};
    std::set<int> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string where = "levels[" + std::to_string(i) + "].";
        const nlohmann::json& entry = levels[i];
        if (!entry.is_object()) return Error{file + ": " + where.substr(0, where.size() - 1) + ": expected an object"};
        JsonFields f(entry, file, where);
        f.reject_unknown({"level", "kinds", "swing", "opponent_pace"});
        Row row;
        // -1 marks a level that was not given. Row's own default of 0 is a real level, so a
        // missing key would otherwise pass as level 0.
        row.level = -1;
        row.opponent_pace = table.default_pace;
        f.get("level", row.level);
        f.get("swing", row.swing);
        f.get("opponent_pace", row.opponent_pace);
        if (!f.ok()) return Error{f.error()};
        if (row.level < 0 || row.level > kMaxLevel)
            return Error{file + ": " + where + "level is missing or outside 0.." +
                         std::to_string(kMaxLevel)};
        // insert reports false for a level already seen. Without this check find would return the
        // first row and silently ignore the second.
        if (!seen.insert(row.level).second)
            return Error{file + ": " + where + "level " + std::to_string(row.level) +
                         " is listed twice"};
        if (!pace_ok(row.opponent_pace))
            return Error{file + ": " + where + "opponent_pace is outside 0.25..4"};
        // Unlike swing and opponent_pace, kinds is required, with exactly one name per stage.
        const nlohmann::json* kinds = entry.contains("kinds") ? &entry["kinds"] : nullptr;
        if (!kinds || !kinds->is_array() || kinds->size() != row.kinds.size())
            return Error{file + ": " + where + "kinds: expected three ground-type names"};
        for (size_t s = 0; s < row.kinds.size(); ++s) {
            std::string name;
            // An empty text from read means success. Only then is the name looked up, and its code
            // is stored in the row as part of the test.
            if (!json_check::read((*kinds)[s], name).empty() ||
                (row.kinds[s] = ground_kind_by_name(name)) < 0)
                return Error{file + ": " + where + "kinds[" + std::to_string(s) +
                             "]: not a ground-type name (IS_PUSH .. IS_ROOF)"};
        }
        table.rows.push_back(row);
    }
    return table;
}

Result<std::shared_ptr<LevelTable>> LevelTable::load_asset(const std::string& path) {
    auto text = Assets::read_text(path);
    auto t = text ? parse(text.value(), path) : Result<LevelTable>(Error{text.error()});
    if (!t) {
        Log::errorf("level table: {}; every level is laid out at random", t.error());
        // An empty table rather than an error, so that get has something to return and the level
        // still starts.
        return std::make_shared<LevelTable>();
    }
    return std::make_shared<LevelTable>(t.value());
}

const LevelTable& LevelTable::get() {
    auto loaded = Assets::load<LevelTable>(kLevelsFile);
    if (loaded) return *loaded.value();
    // A static fallback, so the returned reference stays valid after the call.
    static const LevelTable empty;
    return empty;
}
