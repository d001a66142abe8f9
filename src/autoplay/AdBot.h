#pragma once
// AdBot: the autoplay bot's part for ads, through the pointer only. When a full-screen ad covers
// the screen it waits for the close button and presses it (a rewarded video therefore runs to
// its end); on some win panels it presses +40 VIDEO, and in some races BOOST VIDEO, once each.
// It never calls game code.
#include <cstdint>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class AdBot {
public:
    explicit AdBot(uint64_t seed);

    /// True while a full-screen ad covers the screen; this frame's pointer is the bot's then.
    bool poll_overlay();
    /// Presses a video button when the screen offers one this bot has chosen to take. Returns
    /// true while a press is in progress (nothing else should move the pointer then).
    bool poll_offers();
    /// True while a press of this bot's is in progress.
    bool pressing() const { return step_ != Step::idle; }

private:
    enum class Step { idle, wait, down, up };
    void begin(GameObject* target, int beat_frames);
    bool advance();
    bool wanted(const Ref<GameObject>& screen, Ref<GameObject>& seen, bool& take, int one_in);

    uint64_t rng_;
    Step step_ = Step::idle;
    std::string target_;
    int frames_ = 0;
    Vec2 at_{0.0f};
    // The win panel and the boost button last seen, and whether the bot takes their offer.
    Ref<GameObject> seen_panel_;
    bool take_panel_ = false;
    Ref<GameObject> seen_boost_;
    bool take_boost_ = false;
    int boost_wait_ = 0;  // frames of racing before the boost press
};
