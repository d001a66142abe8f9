#pragma once
// AdSettings: the "ads" section of the settings file.
//
//   "ads": {
//     "units": {"banner": "...", "interstitial": "...", "rewarded": "...", "app_open": "..."},
//     "init_latency": 0.2,          seconds from initialise() to its completion
//     "latency": 0.8,               seconds a load takes (every format)
//     "fill_rate": 1.0,             chance 0..1 that a load gets an ad (every format)
//     "seed": 1,                    the fill draws' seed
//     "banner": {"latency": 0.5, "fill_rate": 1.0},        per-format overrides, any format
//     "interstitial": {"close_after": 5},                  seconds until the close button, 0..5
//     "app_open": {"close_after": 2, "expiry_hours": 4},   0..2; older loaded ads are not shown
//     "rewarded": {"length": 10}                            seconds of video, 5..30
//   }
//
// A bad value (a missing unit id, a fill rate outside 0..1, a negative latency, a length out of
// its range) is reported in one error line and replaced by its default.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ads/AdTypes.h"

namespace kv {

struct AdFormatSettings {
    std::string unit_id;
    double latency = 0.8;
    double fill_rate = 1.0;
};

struct AdSettings {
    std::array<AdFormatSettings, 4> formats;
    double init_latency = 0.2;
    uint64_t seed = 1;
    double interstitial_close_after = 5.0;
    double app_open_close_after = 2.0;
    double app_open_expiry_hours = 4.0;
    double rewarded_length = 10.0;

    const AdFormatSettings& of(AdFormat f) const { return formats[size_t(f)]; }
    AdFormatSettings& of(AdFormat f) { return formats[size_t(f)]; }

    /// The defaults: every ad loads within a second.
    static AdSettings defaults();
    /// Reads the settings file's "ads" section, checking every value.
    static AdSettings from_settings();
};

}  // namespace kv
