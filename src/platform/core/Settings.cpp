/*
 * Keeps one JSON object per world and answers dotted lookups in it. load replaces that object
 * whole, and with an empty one on failure, so values from an earlier load do not survive. The
 * typed getter in the header goes through find and falls back to its default when find returns
 * null.
 */
#include "platform/core/Settings.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

namespace {
// The current world's settings (outside any world, settings of their own that a world started
// with the settings kept in place takes over).
struct Values {
    nlohmann::json j = nlohmann::json::object();
};
nlohmann::json& data() {
    return World::current_state<Values>().j;
}
}  // namespace

void Settings::load(const std::string& path) {
    std::string file = path;
    if (file.empty()) {
        auto p = Assets::path("settings.json");
        file = p ? p.value() : "";
    }
    auto text = Assets::read_text(file);
    if (!text) {
        // Only a path the caller named is reported here; an unreadable default file just leaves
        // the settings empty.
        if (!path.empty()) Log::errorf("{}: cannot read the settings; using defaults", file);
        data() = nlohmann::json::object();
        return;
    }
    auto parsed = json_check::parse(text.value(), file);
    if (!parsed) {
        Log::errorf("{}; using the default settings", parsed.error());
        data() = nlohmann::json::object();
        return;
    }
    nlohmann::json j = std::move(parsed.value());
    // Valid JSON can still be an array or a number, in which find could look up no key.
    if (!j.is_object()) {
        Log::errorf("{}: the settings are not a JSON object; using defaults", file);
        data() = nlohmann::json::object();
        return;
    }
    data() = std::move(j);
}

void Settings::report_bad(const std::string& dotted, const std::string& why) {
    Log::errorf("settings: '{}': {}; using the default", dotted, why);
}

void Settings::set_json(nlohmann::json j) {
    data() = std::move(j);
}

nlohmann::json Settings::all() {
    return data();
}

// The result points into the live settings, so it must not be kept across load or set_json.
const nlohmann::json* Settings::find(const std::string& dotted) {
    const nlohmann::json* cur = &data();
    size_t start = 0;
    // "ads.fill_rate" looks up "ads", then starts again at 4 for "fill_rate". The <= lets a
    // trailing dot look up an empty key.
    while (start <= dotted.size()) {
        const size_t dot = dotted.find('.', start);
        const std::string key =
            dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The const operator[] below requires an existing key, so this check must come first.
        if (!cur->is_object() || !cur->contains(key)) return nullptr;
        cur = &(*cur)[key];
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return cur;
}

}  // namespace kv
