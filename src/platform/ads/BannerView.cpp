/*
 * Keeps a banner's strip on screen in step with two conditions: an ad is loaded and the banner is
 * not hidden. Showing, hiding and the end of a load all lead to sync_strip(), which creates the
 * strip the first time it is wanted and afterwards only switches it on and off. Listener events
 * are queued on the network and handed over by a flush.
 */
#include "platform/ads/BannerView.h"

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectLayout.h"

namespace kv {

std::shared_ptr<BannerView> BannerView::create(std::string unit_id, AdSize size,
                                               AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(std::move(unit_id), size, position));
}

BannerView::~BannerView() {
    // The banner can outlive the world at shutdown, so the world is checked before it is used.
    if (strip_ && World::has_current()) World::current().destroy(strip_.get());
}

void BannerView::show() {
    visible_ = true;
    sync_strip();
}

void BannerView::hide() {
    visible_ = false;
    sync_strip();
}

bool BannerView::is_displayed() const {
    return visible_ && is_loaded();
}

void BannerView::load_finished(const std::optional<AdError>& error) {
    // Each finished load may record one new impression.
    impression_ = false;
    if (error)
        raise_event(on_ad_failed_to_load, *error);
    else
        raise_event(on_ad_loaded);
    sync_strip();
}

void BannerView::on_destroy() {
    if (strip_) World::current().destroy(strip_.get());
    strip_ = nullptr;
}

void BannerView::sync_strip() {
    // Safe to repeat: when the strip already matches the wanted state, nothing is switched or
    // traced.
    const bool want = is_displayed();
    GameObject* strip = strip_.get();
    if (want && !strip) {
        auto made = SceneLoader::instantiate_prefab(World::current(), kPrefab);
        if (!made) {
            Log::errorf("banner: cannot draw the strip: {}", made.error());
            return;
        }
        strip = made.value();
        // Starting inactive makes the comparison with want below differ, so a new strip is also
        // switched on and traced as ad_shown.
        strip->set_active(false);  // shown below, with the others
        World::current().dont_destroy_on_load(strip);
        strip_ = strip;
        for (auto* layout : strip->get_components_in_children<RectLayout>(true)) {
            if (layout->game_object()->name() != kStrip) continue;
            // The strip spans the screen's width (or the asked width) along its edge.
            const float y = position_ == AdPosition::top ? 1.0f : 0.0f;
            // Anchors at 0 and 1 with a zero size delta stretch the strip across the screen; both
            // at 0.5 centre it with the size delta as its width, such as 320.
            layout->anchor_min = Vec2(size_.width == AdSize::kFullWidth ? 0.0f : 0.5f, y);
            layout->anchor_max = Vec2(size_.width == AdSize::kFullWidth ? 1.0f : 0.5f, y);
            layout->pivot = Vec2(0.5f, y);
            layout->size_delta =
                Vec2(size_.width == AdSize::kFullWidth ? 0.0f : float(size_.width),
                     float(size_.height));
            if (auto* b = layout->game_object()->get_component<Button>()) {
                // The listener holds the banner weakly, so the button does not keep it alive and a
                // press after it has gone does nothing.
                std::weak_ptr<AdBase> self = weak_from_this();
                b->add_listener([self] {
                    if (auto ad = self.lock()) static_cast<BannerView*>(ad.get())->pressed();
                });
            }
        }
    }
    if (!strip) return;
    if (strip->active_self() != want) {
        strip->set_active(want);
        Trace::event(want ? "ad_shown" : "ad_hidden", {{"format", "banner"}});
    }
    // Hiding and showing the same ad again does not count a second impression.
    if (want && !impression_) {
        impression_ = true;
        raise_event(on_ad_impression_recorded);
    }
    AdNetwork::flush();
}

void BannerView::pressed() {
    // Both events are queued before the flush, so listeners get opened before closed in one batch.
    raise_event(on_ad_opened);
    raise_event(on_ad_closed);
    AdNetwork::flush();
}

}  // namespace kv
