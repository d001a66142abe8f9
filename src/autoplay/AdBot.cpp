#include "autoplay/AdBot.h"

#include "autoplay/BotScreen.h"

#include "game/EngineNames.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace {
constexpr int kAdHoldFrames = 3;
constexpr const char* kCoinVideo = "btn_x3coin";
constexpr const char* kBoostVideo = "SpeedBoost";  // the boost button's object

// splitmix64: every draw well mixed, so one-in-two choices do not fall into a pattern.
uint64_t ad_draw(uint64_t& s) {
    uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return (z ^ (z >> 31)) >> 11;
}

// A shown, pressable element by name, or null.
GameObject* pressable(const std::string& name) {
    return BotScreen::shown(name);
}
}  // namespace

AdBot::AdBot(uint64_t seed) : rng_(seed ^ 0xad5ad5ad5ad5ad5ULL) {}

void AdBot::begin(GameObject* target, int beat_frames) {
    target_ = target->name();
    step_ = Step::wait;
    frames_ = beat_frames;
}

bool AdBot::advance() {
    switch (step_) {
        case Step::idle:
            return false;
        case Step::wait: {
            if (--frames_ > 0) return true;
            GameObject* t = pressable(target_);
            if (!t) {
                step_ = Step::idle;  // the screen changed meanwhile
                return false;
            }
            at_ = UiSystem::screen_rect(t).center();
            Input::set_pointer(at_, true);
            step_ = Step::down;
            frames_ = kAdHoldFrames;
            return true;
        }
        case Step::down:
            Input::set_pointer(at_, true);
            if (--frames_ <= 0) step_ = Step::up;
            return true;
        case Step::up:
            Input::set_pointer(at_, false);
            step_ = Step::idle;
            return true;
    }
    return false;
}

bool AdBot::poll_overlay() {
    if (!BotScreen::find(HouseAdOverlay::kRoot)) {
        // A press aimed under an overlay that has gone is dropped.
        if (step_ != Step::idle && target_ == HouseAdOverlay::kCloseButton) step_ = Step::idle;
        return false;
    }
    if (step_ == Step::idle) {
        if (GameObject* close = pressable(HouseAdOverlay::kCloseButton))
            begin(close, 15 + int(ad_draw(rng_) % 30));
        // A press of ours begun before the ad (a video button) has done its work.
    } else if (target_ != HouseAdOverlay::kCloseButton && step_ == Step::wait) {
        step_ = Step::idle;
    }
    advance();
    return true;
}

bool AdBot::wanted(const Ref<GameObject>& screen, Ref<GameObject>& seen, bool& take, int one_in) {
    if (screen != seen) {
        seen = screen;
        take = ad_draw(rng_) % uint64_t(one_in) == 0;
    }
    return take;
}

bool AdBot::poll_offers() {
    if (step_ != Step::idle) return advance();
    if (GameObject* coin = pressable(kCoinVideo)) {
        // One win panel in two: the button is pressed once, while the coins are being paid.
        if (wanted(Ref<GameObject>(coin), seen_panel_, take_panel_, 2)) {
            take_panel_ = false;
            begin(coin, 20 + int(ad_draw(rng_) % 20));
            return advance();
        }
    }
    if (GameObject* boost = pressable(kBoostVideo)) {
        // One race in two, a few seconds into the race.
        if (Ref<GameObject>(boost) != seen_boost_) boost_wait_ = 120 + int(ad_draw(rng_) % 360);
        if (wanted(Ref<GameObject>(boost), seen_boost_, take_boost_, 2) && --boost_wait_ <= 0) {
            take_boost_ = false;
            begin(boost, 1);
            return advance();
        }
    }
    return false;
}
