#pragma once
// Settings: the app's configuration file (JSON), for the parts the game does not set in scene
// data: ad latency and fill rate, the back end's remote-config file and inbox, notifications.
// A missing or broken file logs one error line and yields the defaults.
#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>

#include "platform/core/JsonFields.h"

namespace kv {

class Settings {
public:
    /// Loads the file (empty path: assets/settings.json).
    static void load(const std::string& path);
    /// A value by dotted path ("ads.fill_rate"), or `def` when absent or of another type (with
    /// one error line). A whole number outside the type is refused, not wrapped.
    template <typename T>
    static T get(const std::string& dotted, const T& def) {
        const nlohmann::json* j = find(dotted);
        if (!j) return def;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                      std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
            T v = def;
            if (std::string why = json_check::read(*j, v); !why.empty()) {
                report_bad(dotted, why);
                return def;
            }
            return v;
        }
        try {
            return j->get<T>();
        } catch (...) {
            return def;
        }
    }
    /// Replaces the settings (tests).
    static void set_json(nlohmann::json j);
    /// A copy of every setting.
    static nlohmann::json all();

private:
    static const nlohmann::json* find(const std::string& dotted);
    static void report_bad(const std::string& dotted, const std::string& why);
};

}  // namespace kv
