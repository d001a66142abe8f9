#pragma once
// ShopBot: the menu bot's visits to the shop, through pointer presses and drags only. When the
// start screen's coins reach the price of the next hero it does not own, it leaves for the shop,
// buys that hero and chooses it (one hero per run of the app), pages to the pets with a slow drag
// and chooses an available one, pages on with flicks, watches one coin video (once per run), and
// goes back. It reads only what the screens show: labels, buttons and where they are.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Math.h"

class ShopBot {
public:
    explicit ShopBot(uint64_t seed) : rng_(seed) {}

    /// Writes this frame's pointer when the bot acts. `menu_idle` says the menu bot is not in
    /// the middle of a press. Returns true while the bot drives the pointer (or claims the start
    /// screen for a visit); false while it only watches.
    bool poll(bool menu_idle);

    /// The hero the bot means to buy next (1 to 4; 5 once it owns them all).
    int next_hero() const { return next_hero_; }

private:
    struct Action {
        enum class Kind { wait, press, drag, watch } kind = Kind::wait;
        std::string target;  // object name to press (press) or the coin label (watch)
        Vec2 from{0.0f}, to{0.0f};
        int frames = 0;
        std::function<void(ShopBot&)> then;  // planning done when the action ends
    };
    bool wants_visit(bool menu_idle) const;
    void plan_visit();
    void plan_after_buying(int hero);
    void plan_pets();
    bool step_action();
    void wait(int frames);
    void press(const std::string& name);
    void drag(Vec2 from, Vec2 to, int frames);
    int beat();

    uint64_t rng_;
    int next_hero_ = 1;
    bool watched_video_ = false;
    bool bought_ = false;  // one hero per run of the app
    int shop_coins_ = -1;  // the coins the last visit saw
    int scene_ = 0;  // the scene seen last frame
    std::deque<Action> plan_;
    int frame_ = 0;  // frames into the current action
    Vec2 at_{0.0f};
    int watch_start_coins_ = 0;
    bool ad_seen_ = false;  // the video covered the screen during this watch
    int since_ad_ = 0;  // frames since the video last covered the screen
};
