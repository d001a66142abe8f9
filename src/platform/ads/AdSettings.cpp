/*
 * Builds the ad settings in layers: built-in defaults first, then the general latency and fill
 * rate, then the values of each format on top. Every number passes through one range check that
 * leaves the current value alone when the new one is absent or bad, so the result is usable
 * whatever the file holds. Without an ads section the defaults come back with no error logged.
 */
#include "platform/ads/AdSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace kv {

namespace {
constexpr AdFormat kFormats[] = {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded,
                                 AdFormat::app_open};

// The setting at `key` when it is present; a value of the wrong type counts as bad.
std::optional<nlohmann::json> setting(const std::string& key) {
    // Null stands for absent, so a null value is skipped by read_number without an error line.
    const auto v = Settings::get<nlohmann::json>(key, nlohmann::json());
    if (v.is_null()) return std::nullopt;
    return v;
}

// Reads a number into `out` when present and within [lo, hi]; otherwise one error line and
// `out` keeps its default.
void read_number(const std::string& key, double lo, double hi, const char* range, double& out) {
    auto v = setting(key);
    if (!v) return;
    if (v->is_number()) {
        const double d = v->get<double>();
        if (d >= lo && d <= hi) {
            out = d;
            return;
        }
    }
    Log::errorf("settings: ads value {} = {} is not {}; using {}", key, v->dump(), range,
                fmt::format("{:g}", out));
}
}  // namespace

AdSettings AdSettings::defaults() {
    AdSettings s;
    // Gives ids such as house-banner-0001, which stay in use where the file names no unit.
    for (AdFormat f : kFormats) s.of(f).unit_id = fmt::format("house-{}-0001", ad_format_name(f));
    return s;
}

AdSettings AdSettings::from_settings() {
    AdSettings s = defaults();
    // No section at all is the house network as it comes; a section is checked value by value.
    if (!setting("ads")) return s;
    constexpr double kHuge = 1e9;
    read_number("ads.init_latency", 0.0, kHuge, "a latency of 0 s or more", s.init_latency);
    // The defaults are the same for every format, so the banner's entry serves as the general
    // starting value.
    double latency = s.of(AdFormat::banner).latency;
    double fill = s.of(AdFormat::banner).fill_rate;
    read_number("ads.latency", 0.0, kHuge, "a latency of 0 s or more", latency);
    read_number("ads.fill_rate", 0.0, 1.0, "a fill rate between 0 and 1", fill);
    // read_number works on doubles, which hold every whole number up to 2^32-1 exactly; a fraction
    // is cut off, so 2.7 becomes seed 2.
    double seed = double(s.seed);
    read_number("ads.seed", 0.0, 4294967295.0, "a seed of 0 to 2^32-1", seed);
    s.seed = uint64_t(seed);
    for (AdFormat f : kFormats) {
        const std::string name = ad_format_name(f);
        AdFormatSettings& fs = s.of(f);
        // The general value goes in first, so it is also what a bad override falls back to: with
        // ads.latency 0.5 and a banner latency of -1, the banner keeps 0.5, not 0.8.
        fs.latency = latency;
        fs.fill_rate = fill;
        read_number("ads." + name + ".latency", 0.0, kHuge, "a latency of 0 s or more",
                    fs.latency);
        read_number("ads." + name + ".fill_rate", 0.0, 1.0, "a fill rate between 0 and 1",
                    fs.fill_rate);
        const std::string key = "ads.units." + name;
        auto unit = setting(key);
        if (unit && unit->is_string() && !unit->get<std::string>().empty())
            fs.unit_id = unit->get<std::string>();
        else
            Log::errorf("settings: ads unit id {} is {}; using '{}'", key,
                        unit ? "not a non-empty string" : "missing", fs.unit_id);
    }
    read_number("ads.interstitial.close_after", 0.0, 5.0, "between 0 and 5 s",
                s.interstitial_close_after);
    read_number("ads.app_open.close_after", 0.0, 2.0, "between 0 and 2 s", s.app_open_close_after);
    read_number("ads.app_open.expiry_hours", 0.0, kHuge, "0 hours or more",
                s.app_open_expiry_hours);
    read_number("ads.rewarded.length", 5.0, 30.0, "between 5 and 30 s", s.rewarded_length);
    return s;
}

}  // namespace kv
