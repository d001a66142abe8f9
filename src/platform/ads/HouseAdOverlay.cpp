/*
 * Runs the one full-screen ad that can be on screen, from drawing the prefab to the closing event.
 * show() fills the shared Showing record and pauses the game, tick() adds time until the ad
 * becomes closable, and close() clears the record and resumes the game. A rewarded ad pays on
 * reaching its full length, while skip() closes it early without paying. The record lives in the
 * current world's state, and a non-null ad in it means the screen is taken.
 */
#include "platform/ads/HouseAdOverlay.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Pause.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kv {

namespace {
struct Showing {
    std::shared_ptr<FullScreenAd> ad;
    Ref<GameObject> root;
    double elapsed = 0.0;
    bool closable = false;  // the close button is up
    bool rewarded = false;  // a rewarded ad ran to its end
};

// The ad on screen in the current world, and the shows taken so far this run (which pick the
// game the card advertises).
struct Overlay {
    Showing showing;
    int shows = 0;
};
Showing& current() {
    return World::current_state<Overlay>().showing;
}
int& shows() {
    return World::current_state<Overlay>().shows;
}

// Searches depth first, starting with the object itself, and returns the first match or null.
GameObject* find_below(GameObject* go, const std::string& name) {
    if (!go) return nullptr;
    if (go->name() == name) return go;
    for (Transform* c : go->transform()->children())
        if (GameObject* hit = find_below(c->game_object(), name)) return hit;
    return nullptr;
}

void set_active(const char* name, bool on) {
    if (GameObject* go = find_below(current().root.get(), name)) go->set_active(on);
}

void set_text(const char* name, const std::string& text) {
    if (GameObject* go = find_below(current().root.get(), name))
        if (auto* t = go->get_component<Text>()) t->text = text;
}

int whole_seconds_left(double left) {
    // Rounds up, so 4.2 s left reads 5; the small subtraction keeps 3.0000000001 at 3 instead of
    // jumping to 4.
    return std::max(0, int(std::ceil(left - 1e-9)));
}

// Brings the countdown, the progress bar and the buttons up to date with the elapsed time.
void refresh() {
    Showing& s = current();
    const double length = s.ad->close_after();
    const double left = length - s.elapsed;
    if (s.ad->pays_reward()) {
        set_text(HouseAdOverlay::kCountdown,
                 s.rewarded ? "Reward earned" : fmt::format("Reward in {}", whole_seconds_left(left)));
        if (GameObject* bar = find_below(s.root.get(), "ad_progress"))
            if (auto* img = bar->get_component<Image>())
                img->set_fill_amount(length > 0 ? float(std::min(1.0, s.elapsed / length)) : 1.0f);
    } else {
        set_text(HouseAdOverlay::kCountdown,
                 s.closable ? "" : fmt::format("Close in {}", whole_seconds_left(left)));
    }
    set_active(HouseAdOverlay::kCloseButton, s.closable);
    // Skip and close are never up together: skip gives way once the ad is closable.
    set_active(HouseAdOverlay::kSkipButton, s.ad->pays_reward() && !s.closable);
}

// Picks one card among the prefab's "ad_card_N" children and hides the others.
void choose_card(GameObject* root) {
    std::vector<GameObject*> cards;
    // Counting stops at the first missing number, so cards must be numbered from 0 without gaps.
    for (int i = 0;; ++i) {
        GameObject* c = find_below(root, fmt::format("ad_card_{}", i));
        if (!c) break;
        cards.push_back(c);
    }
    // Cards take turns: with three of them, shows 0, 1, 2, 3 pick cards 0, 1, 2, 0. With no cards
    // the loop body is not reached, so the remainder never divides by zero.
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->set_active(int(i) == shows() % int(cards.size()));
}

void end_showing() {
    Showing& s = current();
    if (GameObject* root = s.root.get()) World::current().destroy(root);
    // Dropping the record releases the overlay's hold on the ad and frees the screen for another.
    s = Showing{};
    Pause::set(PauseReason::ad, false);
}
}  // namespace

bool HouseAdOverlay::showing() {
    return current().ad != nullptr;
}

double HouseAdOverlay::elapsed() {
    return current().elapsed;
}

void HouseAdOverlay::show(const std::shared_ptr<FullScreenAd>& ad) {
    auto made = SceneLoader::instantiate_prefab(World::current(), kPrefab);
    if (!made) {
        Log::errorf("house ad: cannot draw the overlay: {}", made.error());
        // Nothing has been recorded or paused yet, so refusing the ad is all the cleanup needed.
        ad->refuse({AdError::internal, "the overlay cannot be drawn"});
        return;
    }
    GameObject* root = made.value();
    World::current().dont_destroy_on_load(root);
    Showing& s = current();
    // An ordinary ad with no countdown can be closed at once. A rewarded one always starts closed
    // to that, because its reward is given in tick() on the step to closable.
    s = Showing{ad, root, 0.0, ad->close_after() <= 0.0 && !ad->pays_reward(), false};
    ad->state_ = AdBase::State::showing;
    choose_card(root);
    // Counted after the card is chosen, so the first show gets card 0.
    ++shows();
    if (GameObject* b = find_below(root, kCloseButton))
        if (auto* button = b->get_component<Button>()) button->add_listener([] { close(); });
    if (GameObject* b = find_below(root, kSkipButton))
        if (auto* button = b->get_component<Button>()) button->add_listener([] { skip(); });
    set_active("ad_progress_track", ad->pays_reward());
    refresh();
    Pause::set(PauseReason::ad, true);
    Trace::event("ad_shown", {{"format", ad_format_name(ad->format())}});
    ad->presented();
    ad->impression();
    ad->paid(AdValue{1000, "USD"});
}

void HouseAdOverlay::tick(double dt) {
    Showing& s = current();
    if (!s.ad) return;
    s.elapsed += dt;
    // The tolerance absorbs rounding in the summed frame times, which could otherwise delay the
    // button by a frame. The closable check lets this step, and the reward in it, happen once per
    // show.
    if (!s.closable && s.elapsed + 1e-9 >= s.ad->close_after()) {
        s.closable = true;
        if (s.ad->pays_reward()) {
            s.rewarded = true;
            Trace::event("ad_reward_earned", {{"format", ad_format_name(s.ad->format())}});
            s.ad->reward_earned(AdReward{"coins", 1.0});
        }
    }
    if (s.root) refresh();
}

void HouseAdOverlay::close() {
    Showing& s = current();
    if (!s.ad || !s.closable) return;
    // end_showing() clears the record that s refers to, so the ad and the watched flag are copied
    // first; the copy also keeps the ad alive for its closing event.
    std::shared_ptr<FullScreenAd> ad = s.ad;
    const bool watched = s.rewarded;
    end_showing();
    ad->state_ = AdBase::State::used;
    Trace::event("ad_closed", {{"format", ad_format_name(ad->format())}, {"watched", watched}});
    ad->dismissed();
    AdNetwork::flush();
}

void HouseAdOverlay::skip() {
    Showing& s = current();
    if (!s.ad || !s.ad->pays_reward() || s.closable) return;
    // Lets close() pass its own check while rewarded stays false, so the trace says watched false
    // and no reward is raised.
    s.closable = true;
    close();
}

void HouseAdOverlay::take_down(const FullScreenAd* ad) {
    // An ad destroyed while showing leaves the screen and unpauses the game, but no dismissed
    // event is raised here.
    if (current().ad.get() == ad) end_showing();
}

void HouseAdOverlay::reset() {
    if (current().root && World::has_current()) World::current().destroy(current().root.get());
    current() = Showing{};
    // The turn of the cards starts over, so each run advertises in the same order.
    shows() = 0;
    Pause::set(PauseReason::ad, false);
}

}  // namespace kv
