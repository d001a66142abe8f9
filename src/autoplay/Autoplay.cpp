#include "autoplay/Autoplay.h"

#include "autoplay/AdBot.h"
#include "autoplay/HeroBot.h"
#include "autoplay/MenuBot.h"
#include "autoplay/RunnerBot.h"
#include "autoplay/ShopBot.h"
#include "autoplay/Sighting.h"
#include "autoplay/SwingBot.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/ui/Joystick.h"

namespace {
// The whole app's bot: the menu bot works the screens; between screens the hero bot races.
class AutoplayBot : public InputSource {
public:
    // The bot is made once, before the first scene, so this one draw follows the run's seed
    // and shifts the game's own draws the same way in every run.
    AutoplayBot() : AutoplayBot(uint64_t(Random::range(0, 1 << 30))) {}
    explicit AutoplayBot(uint64_t seed)
        : menu_(seed), ads_(seed), runner_(seed), shop_(seed) {}

    void poll(int64_t, double) override {
        // A full-screen ad takes the pointer until it is closed; a video button press of the ad
        // bot's is finished before the shop and the menus go on.
        if (ads_.poll_overlay()) {
            release_stick();
            return;
        }
        if (shop_.poll(menu_.idle() && !ads_.pressing())) {
            release_stick();
            return;
        }
        const bool ad_press = ads_.pressing() ? ads_.poll_offers() : false;
        if (!ad_press && menu_.poll()) {
            release_stick();
            return;
        }
        if (!ad_press) ads_.poll_offers();
        // The bonus level is played with a finger on the screen, not the stick.
        if (runner_.poll()) {
            release_stick();
            return;
        }
        // A thumb goes to the stick only once the joystick is on screen.
        if (!joystick_.get([] { return GameObject::find_object_of_type<Joystick>(); })) {
            release_stick();
            return;
        }
        swing_.poll();  // a second thumb, on the RELEASE button while the hero swings
        if (!hero_.poll()) release_stick();
    }

private:
    static void release_stick() {
        Input::state().has_stick = false;
        Input::state().stick = Vec2(0.0f);
    }
    MenuBot menu_;
    AdBot ads_;
    RunnerBot runner_;
    ShopBot shop_;
    HeroBot hero_;
    SwingBot swing_;
    Sighting<Joystick> joystick_;
};
}  // namespace

std::unique_ptr<InputSource> make_autoplay() {
    return std::make_unique<AutoplayBot>();
}
