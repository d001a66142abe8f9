#pragma once
// BannerView: a banner strip across the screen's top or bottom edge (prefabs/ads/Banner.json).
// Like a phone SDK's banner it shows itself once loaded unless hidden; show() and hide() only
// flip whether it may be seen. A press on it raises opened, then closed (the house network has
// no landing page to open).
#include "platform/ads/AdBase.h"
#include "platform/core/Ref.h"

namespace kv {

class GameObject;

class BannerView : public AdBase {
public:
    static constexpr const char* kPrefab = "prefabs/ads/Banner.json";
    static constexpr const char* kStrip = "ad_banner";

    /// A new, unloaded banner for an ad unit, of a size, at an edge of the screen.
    static std::shared_ptr<BannerView> create(std::string unit_id, AdSize size,
                                              AdPosition position);
    ~BannerView() override;

    AdEvent<> on_ad_loaded;
    AdEvent<AdError> on_ad_failed_to_load;
    AdEvent<> on_ad_opened;
    AdEvent<> on_ad_closed;
    AdEvent<> on_ad_impression_recorded;

    /// Loads an ad; on_ad_loaded or on_ad_failed_to_load follows after the latency.
    void load_ad(const AdRequest& request) { start_load(request); }
    /// Lets the banner be seen (once it has loaded).
    void show();
    /// Keeps the banner off the screen.
    void hide();
    /// True unless hidden.
    bool is_visible() const { return visible_; }
    /// True while the strip is on screen: loaded and not hidden.
    bool is_displayed() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    BannerView(std::string unit_id, AdSize size, AdPosition position)
        : AdBase(AdFormat::banner, std::move(unit_id)), size_(size), position_(position) {}
    void load_finished(const std::optional<AdError>& error) override;
    void on_destroy() override;
    /// Puts the strip on screen or takes it off, as the state asks.
    void sync_strip();
    void pressed();

    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool impression_ = false;  // recorded for the current load
    Ref<GameObject> strip_;
};

}  // namespace kv
