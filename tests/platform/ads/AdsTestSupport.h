#pragma once
// Helpers of the ad network tests: settings with short, sure loads, and pressing the overlay's
// buttons through the pointer, as a player would.
#include <nlohmann/json.hpp>

#include <string>

#include "game/EngineNames.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneHarness.h"

/// Settings whose loads take `latency` seconds and fill with `fill`; `extra` is merged in. A
/// harness made after this boots bare, so it keeps these instead of the assets' settings.
inline void ad_settings(double latency = 0.5, double fill = 1.0,
                        const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json ads = {{"init_latency", 0.1}, {"latency", latency}, {"fill_rate", fill},
                          {"units", {{"banner", "house-banner-0001"},
                                     {"interstitial", "house-interstitial-0001"},
                                     {"rewarded", "house-rewarded-0001"},
                                     {"app_open", "house-app_open-0001"}}}};
    ads.merge_patch(extra);
    kv::Settings::set_json({{"ads", ads}});
}

/// Initialises the network and steps until it reports.
inline void initialise_network(SceneHarness& h) {
    AdNetwork::initialize({});
    h.step_seconds(0.2);
}

/// True when an object of this name is shown with an area on screen.
inline bool on_screen(const char* name) {
    GameObject* go = GameObject::find(name);
    return go && !UiSystem::screen_rect(go).empty();
}

/// Presses and releases the pointer on a shown object by name; false when it is not shown.
inline bool press_named(SceneHarness& h, const char* name) {
    GameObject* go = GameObject::find(name);
    if (!go) return false;
    const UiBox r = UiSystem::screen_rect(go);
    if (r.empty()) return false;
    h.pointer(r.center().x, r.center().y, true);
    h.step();
    h.pointer(r.center().x, r.center().y, false);
    h.step();
    return true;
}
