#include "autoplay/ShopBot.h"

#include "autoplay/BotScreen.h"

#include <cstdlib>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Pause.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {
constexpr int kShopHoldFrames = 3;
constexpr int kVideoPatienceFrames = 60 * 45;  // longer than the longest rewarded video
constexpr int kNoVideoFrames = 180;  // the video shows within this, or there is none
constexpr float kPagerRow = 925.0f;  // screen y of the outer pager's strip below the cards
constexpr float kSlowDrag = 324.0f;  // pixels: 0.3 of the outer pager, or over a card's width
const int kPrices[] = {0, 150, 300, 450, 600};  // as the shop's price labels read

using BotScreen::shown;

// The number a label shows, or -1.
int number_on(const std::string& name) {
    GameObject* go = BotScreen::find(name);
    Text* t = go ? go->get_component<Text>() : nullptr;
    if (!t || t->text.empty()) return -1;
    char* end = nullptr;
    const long v = std::strtol(t->text.c_str(), &end, 10);
    return end && *end == '\0' ? int(v) : -1;
}

std::string text_on(const std::string& name) {
    GameObject* go = BotScreen::find(name);
    Text* t = go ? go->get_component<Text>() : nullptr;
    return t ? t->text : "";
}

// Where to press an element: a point of its part on screen that a press reaches (a card half
// out of view, or partly under another button, is pressed where it shows).
bool press_point(GameObject* go, Vec2& out) {
    const Vec2 s = Input::screen_size();
    UiBox r = UiSystem::screen_rect(go).normalized();
    r.min = glm::max(r.min, Vec2(0.0f));
    r.max = glm::min(r.max, s);
    if (r.empty()) return false;
    for (Vec2 f : {Vec2(0.5f, 0.5f), Vec2(0.5f, 0.2f), Vec2(0.5f, 0.8f), Vec2(0.25f, 0.5f)}) {
        const Vec2 p = r.min + (r.max - r.min) * f;
        for (GameObject* hit = UiSystem::hit_test(p); hit;) {
            if (hit == go) {
                out = p;
                return true;
            }
            Transform* up = hit->transform()->parent();
            hit = up ? up->game_object() : nullptr;
        }
    }
    return false;
}
}  // namespace

int ShopBot::beat() {
    rng_ = rng_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return 20 + int((rng_ >> 33) % 20);
}

void ShopBot::wait(int frames) {
    Action a;
    a.kind = Action::Kind::wait;
    a.frames = frames;
    plan_.push_back(a);
}

void ShopBot::press(const std::string& name) {
    wait(beat());
    Action a;
    a.kind = Action::Kind::press;
    a.target = name;
    plan_.push_back(a);
}

void ShopBot::drag(Vec2 from, Vec2 to, int frames) {
    wait(beat());
    Action a;
    a.kind = Action::Kind::drag;
    a.from = from;
    a.to = to;
    a.frames = frames;
    plan_.push_back(a);
}

bool ShopBot::poll(bool menu_idle) {
    if (!World::has_current()) return false;
    const int scene = World::current().active_scene();
    const bool in_shop = BotScreen::find("ShopUi") != nullptr;
    if (scene != scene_) {
        scene_ = scene;
        plan_.clear();
        frame_ = 0;
        if (in_shop) plan_visit();
    }
    if (!plan_.empty()) return step_action() || !in_shop;
    if (!in_shop && wants_visit(menu_idle)) {
        press("btn_skin");
        return step_action();
    }
    return false;
}

bool ShopBot::wants_visit(bool menu_idle) const {
    if (bought_ || !menu_idle || next_hero_ > 4 || !shown("btn_play") || !shown("btn_skin"))
        return false;
    // After a visit that bought nothing, the bot comes back only with more coins.
    const int coins = number_on("coincorner");
    return coins >= kPrices[next_hero_] && coins > shop_coins_;
}

void ShopBot::plan_visit() {
    wait(40);  // the shop's cards pop in
    Action decide;
    decide.kind = Action::Kind::wait;
    decide.frames = 1;
    decide.then = [](ShopBot& bot) {
        // The first hero that still shows a buy button is the next one to buy.
        int hero = 5;
        for (int k = 1; k <= 4; ++k)
            if (BotScreen::find("Buy" + std::to_string(k))) {
                hero = k;
                break;
            }
        bot.next_hero_ = hero;
        const int coins = number_on("shop_coins");
        // Once the bot has bought a hero in this run it only looks round.
        bot.shop_coins_ = coins;
        if (!bot.bought_ && hero <= 4 && coins >= number_on("hero_price_" + std::to_string(hero))) {
            // Bring the hero's card to where its buy button shows whole: per card a swipe up
            // hands dragging to the card lists, then a slow drag moves them by one card
            // (each sideways drag hands dragging back to the outer pager).
            for (int k = 2; k <= hero; ++k) {
                bot.drag({270, 880}, {270, 700}, 20);
                bot.drag({420, 700}, {420 - kSlowDrag, 700}, 30);
            }
            bot.press("Buy" + std::to_string(hero));
            bot.plan_after_buying(hero);
        } else {
            bot.plan_pets();
        }
    };
    plan_.push_back(decide);
}

void ShopBot::plan_after_buying(int hero) {
    Action chosen;
    chosen.kind = Action::Kind::wait;
    chosen.frames = 1;
    chosen.then = [hero](ShopBot& bot) {
        if (!BotScreen::find("Buy" + std::to_string(hero))) {
            bot.next_hero_ = hero + 1;
            bot.bought_ = true;
        }
        bot.press("HeroCard" + std::to_string(hero));  // choose it on its card
        bot.plan_pets();
    };
    plan_.push_back(chosen);
}

void ShopBot::plan_pets() {
    // A slow drag pages the outer pager to the pets (a sideways drag hands it the next drag).
    drag({450, kPagerRow}, {450 - kSlowDrag, kPagerRow}, 30);
    wait(90);
    Action pet;
    pet.kind = Action::Kind::wait;
    pet.frames = 1;
    pet.then = [](ShopBot& bot) {
        // The second pet's card shows beside the first; take it when it is available.
        const bool second =
            text_on("pet_status_1") == "SELECT" || text_on("pet_status_1") == "SELECTED";
        bot.press(second ? "PetCard1" : "PetCard0");
        // A flick on to the last page and one back.
        bot.drag({400, kPagerRow}, {280, kPagerRow}, 4);
        bot.wait(90);
        bot.drag({150, kPagerRow}, {270, kPagerRow}, 4);
        bot.wait(90);
        bot.press("btn_prev_page");
        bot.wait(60);
        if (!bot.watched_video_) {
            bot.watched_video_ = true;
            bot.press("btn_add_coin");
            Action watch;
            watch.kind = Action::Kind::watch;
            watch.target = "shop_coins";
            watch.frames = kVideoPatienceFrames;
            bot.plan_.push_back(watch);
        }
        bot.press("btn_back");
    };
    plan_.push_back(pet);
}

bool ShopBot::step_action() {
    if (plan_.empty()) return false;
    Action& a = plan_.front();
    bool driving = true;
    bool done = false;
    switch (a.kind) {
        case Action::Kind::wait:
            done = ++frame_ >= a.frames;
            break;
        case Action::Kind::press: {
            if (frame_ == 0) {
                GameObject* t = shown(a.target);
                if (!t || !press_point(t, at_)) {
                    done = true;  // not there, or covered: the press is skipped
                    break;
                }
            }
            ++frame_;
            Input::set_pointer(at_, frame_ <= kShopHoldFrames);
            done = frame_ > kShopHoldFrames;
            break;
        }
        case Action::Kind::drag: {
            const float t = std::min(1.0f, float(frame_) / float(std::max(a.frames, 1)));
            const Vec2 p = a.from + (a.to - a.from) * t;
            ++frame_;
            Input::set_pointer(p, frame_ <= a.frames + 1);
            done = frame_ > a.frames + 1;
            break;
        }
        case Action::Kind::watch: {
            // Watching: the ad's own close button is the menu bot's to press.
            if (frame_ == 0) {
                watch_start_coins_ = number_on(a.target);
                ad_seen_ = false;
                since_ad_ = 0;
            }
            ++frame_;
            driving = false;
            const bool covered = Pause::has(PauseReason::ad);
            ad_seen_ = ad_seen_ || covered;
            since_ad_ = covered ? 0 : since_ad_ + 1;
            const int coins = number_on(a.target);
            // Done once the coins move, when no video came, or a while after it closed.
            done = frame_ >= a.frames || (coins >= 0 && coins != watch_start_coins_) ||
                   (!ad_seen_ && frame_ >= kNoVideoFrames) || (ad_seen_ && since_ad_ >= 60);
            break;
        }
    }
    if (done) {
        auto then = std::move(a.then);
        plan_.pop_front();
        frame_ = 0;
        if (then) then(*this);
    }
    return driving;
}
