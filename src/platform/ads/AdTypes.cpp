/*
 * Turns ad formats into their settings and trace names, and works out the size of an adaptive
 * banner.
 */
#include "platform/ads/AdTypes.h"

#include <algorithm>

namespace kv {

const char* ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "banner";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::rewarded: return "rewarded";
        case AdFormat::app_open: return "app_open";
    }
    return "banner";
}

AdSize AdSize::anchored_adaptive(int width, AdOrientation orientation) {
    // The reference portrait screen is 540 units wide; a landscape one 960.
    const int full = orientation == AdOrientation::portrait ? 540 : 960;
    AdSize s;
    // kFullWidth is kept as a marker for the layout to stretch; other widths are at least 1.
    s.width = width == kFullWidth ? kFullWidth : std::max(1, width);
    const int w = width == kFullWidth ? full : s.width;
    // 15% of the width, rounded: 540 gives 81, 320 gives 48 and is raised to 50, 960 gives 144 and
    // is cut to 90.
    s.height = std::clamp(int(w * 0.15f + 0.5f), 50, 90);
    return s;
}

}  // namespace kv
