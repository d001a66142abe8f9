#pragma once
// The ad network's plain types: formats, requests, errors, rewards, sizes and the request
// configuration, and AdEvent, the list of listeners an ad object raises its events to.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

enum class AdFormat { banner, interstitial, rewarded, app_open };

/// "banner", "interstitial", "rewarded" or "app_open" (settings keys and trace fields).
const char* ad_format_name(AdFormat format);

/// What a load asks for. The house network targets nothing, so a request carries no keywords
/// and no extras.
struct AdRequest {};

/// Why a load or a show failed.
struct AdError {
    enum Code {
        internal = 0,
        invalid_request = 1,  // unknown ad unit, or the network is not initialised
        no_fill = 3,  // the network had no ad to give
        not_ready = 4,  // shown before it loaded, or shown a second time
        another_showing = 5,  // a full-screen ad already covers the screen
        expired = 6,  // an app-open ad loaded too long ago
    };
    int code = internal;
    std::string message;
};

/// What the network says a finished rewarded ad is worth (the game pays its own reward).
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// The estimated earning of an impression.
struct AdValue {
    int64_t micros = 0;
    std::string currency_code;
};

enum class AdOrientation { portrait, landscape };
enum class AdPosition { top, bottom };

/// A banner's size in canvas units of the 540-wide portrait screen.
struct AdSize {
    /// Width value that means the full width of the screen.
    static constexpr int kFullWidth = -1;
    int width = 320;
    int height = 50;
    /// The anchored adaptive size: the given width (or the full width) and a height that
    /// grows with it, between 50 and 90 units.
    static AdSize anchored_adaptive(int width, AdOrientation orientation);
};

/// Whether requests are to be treated as directed at children.
enum class ChildDirectedTreatment { unspecified, child_directed, not_child_directed };

struct RequestConfiguration {
    ChildDirectedTreatment tag_for_child_directed_treatment = ChildDirectedTreatment::unspecified;
};

/// Reported when initialisation completes.
struct InitializationStatus {
    /// Adapter name and whether it is ready (the house network has one: "house").
    std::vector<std::pair<std::string, bool>> adapters;
};

/// Listeners of one event. The network raises events on its worker thread while the main thread
/// waits for it, so listening from the main thread never races a raise.
template <typename... A>
class AdEvent {
public:
    using Handler = std::function<void(A...)>;
    /// Adds a listener.
    AdEvent& operator+=(Handler h) {
        handlers_.push_back(std::move(h));
        return *this;
    }
    /// Calls every listener in the order they were added.
    void raise(const A&... args) const {
        for (const Handler& h : handlers_) h(args...);
    }
    size_t listeners() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace kv
