/*
 * Draws the skin cards from the values GameManager returns and writes purchases, choices and coins
 * back through it, so no second copy is kept here. start fills in prices and card states; after
 * that a purchase refreshes the cards and the coin text, and a choice moves the highlight. start,
 * btn_buy, selectSkin and CompleteMethod check ready() first because they dereference
 * GameManager::instance. Skin 0 has no price, so skin n reads price[n - 1].
 */
#include "shop/manageskin.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/SoundManager.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/scene_io/SceneManager.h"

void manageskin::describe(TypeInfo<manageskin>& t) {
    t.field("players", &manageskin::players)
        .field("activebackground", &manageskin::activebackground)
        .field("coincorner", &manageskin::coincorner)
        .field("price", &manageskin::price)
        .method("btn_buy", &manageskin::btn_buy)
        .method("selectSkin", &manageskin::selectSkin)
        .method("getback", &manageskin::getback)
        .method("btn_reward_coins", &manageskin::btn_reward_coins);
}

namespace {
// Returns null for a missing card or too few children, so lookups can be chained: start goes from
// the card to child 3 and on to that part's child 0.
GameObject* part(GameObject* card, int child) {
    if (!card) return nullptr;
    Transform* t = card->transform();
    return child < t->child_count() ? t->child(child)->game_object() : nullptr;
}

void play(const char* sound) {
    if (SoundManager* s = SoundManager::instance.get()) s->Play(sound);
}
}  // namespace

bool manageskin::ready() const {
    return GameManager::exists_for("manageskin");
}

void manageskin::show_card(int n, bool owned) {
    GameObject* card = n >= 0 && size_t(n) < players.size() ? players[size_t(n)].get() : nullptr;
    if (GameObject* mine = part(card, 2)) mine->set_active(owned);
    if (GameObject* sale = part(card, 3)) sale->set_active(!owned);
}

// The skin number can come from GameManager, so it is checked against the list before use.
void manageskin::show_highlight(int skin, bool on) {
    if (skin >= 0 && size_t(skin) < activebackground.size() && activebackground[size_t(skin)])
        activebackground[size_t(skin)]->set_active(on);
}

void manageskin::show_coins(int coins) {
    if (coincorner) coincorner->text = std::to_string(coins);
}

void manageskin::start() {
    if (!ready()) return;
    GameManager& gm = *GameManager::instance;
    show_coins(gm.getcoin());
    // Starts at 1 because skin 0 has no price entry; its card keeps the state the scene gave it.
    for (int n = 1; n < kSkins; ++n) {
        GameObject* card = size_t(n) < players.size() ? players[size_t(n)].get() : nullptr;
        if (GameObject* sale = part(card, 3))
            if (GameObject* label = part(sale, 0))
                if (Text* t = label->get_component<Text>(); t && size_t(n - 1) < price.size())
                    t->text = std::to_string(price[size_t(n - 1)]);
        const bool owned = gm.getskin(n) == 1;
        if (owned && card) Log::info(card->name());
        show_card(n, owned);
    }
    show_highlight(gm.getactivSkin(), true);
}

// The refusals come before the first write, so a rejected purchase changes nothing. With 700 coins
// and price[2] at 500, buying skin 3 leaves 200; a balance equal to the price is enough.
void manageskin::btn_buy(int player) {
    if (!ready() || player < 1 || player >= kSkins || size_t(player - 1) >= price.size()) return;
    GameManager& gm = *GameManager::instance;
    const int cost = price[size_t(player - 1)];
    // An owned skin is not sold twice.
    if (gm.getskin(player) == 1 || gm.getcoin() < cost) return;
    gm.setcountActive(gm.getcountActive() + 1);
    play("openskin");
    gm.setskin(player, 1);
    for (int j = 0; j < kSkins; ++j) show_card(j, gm.getskin(j) == 1);
    show_highlight(gm.getactivSkin(), true);
    gm.setcoin(gm.getcoin() - cost);
    // Has to follow setcoin, since it shows the balance read back from GameManager.
    show_coins(gm.getcoin());
    Trace::event("skin_purchase", {{"skin", player}, {"price", cost}, {"coin", gm.getcoin()}});
}

void manageskin::selectSkin(int i) {
    if (!ready() || i < 0 || i >= kSkins) return;
    GameManager& gm = *GameManager::instance;
    play("click");
    // Must run before setactivSkin: afterwards getactivSkin would return the new skin and the old
    // highlight would stay lit.
    show_highlight(gm.getactivSkin(), false);
    gm.setactivSkin(i);
    show_highlight(i, true);
    Trace::event("skin_choice", {{"skin", i}});
}

void manageskin::getback() {
    const int index = SceneManager::active_scene_index();
    if (index < 0) {
        Log::errorf("manageskin: the scene '{}' is not in the build list; staying",
                    SceneManager::active_scene_name());
        return;
    }
    SceneManager::load_scene(index);
}

// An advert closed early is logged but pays nothing; a completed one adds 40 coins and redraws the
// total.
void manageskin::CompleteMethod(bool completed, const std::string& advertiser) {
    Log::infof("Closed rewarded from: {} -> Completed {}", advertiser,
               completed ? "True" : "False");
    if (!completed || !ready()) return;
    GameManager::instance->addcoin(40);
    show_coins(GameManager::instance->getcoin());
}
