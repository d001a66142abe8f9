/*
 * Runs the shop screen: draws the coins and cards, sells heroes, stores the chosen hero and pet,
 * and adds the coins of a rewarded video. start publishes `instance`, through which the ads
 * controller delivers that payout, and unlocks pets before the first draw. The press handlers
 * write to Prefs and then call a Show method, which reloads the unlock flags and redraws the
 * cards. The index given to a Show method picks the preview, while the stored index decides which
 * card reads SELECTED.
 */
#include "shop/ShopController.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "services/GoogleAdsController.h"
#include "platform/core/Math.h"

// The price, unlock-level and unlock-flag arrays are left out of this list; their initial values
// come from the class.
void ShopController::describe(TypeInfo<ShopController>& t) {
    t.field("listPets", &ShopController::listPets)
        .field("colorSelected", &ShopController::colorSelected)
        .field("colorSelect", &ShopController::colorSelect)
        .field("colorNormal", &ShopController::colorNormal)
        .field("listTextSelectedPets", &ShopController::listTextSelectedPets)
        .field("listImageFramePets", &ShopController::listImageFramePets)
        .field("listTextSelectedPlayers", &ShopController::listTextSelectedPlayers)
        .field("listImageFramePlayers", &ShopController::listImageFramePlayers)
        .field("listButtonBuyPlayers", &ShopController::listButtonBuyPlayers)
        .field("listTxtPricePlayers", &ShopController::listTxtPricePlayers)
        .field("skinnedPlayer", &ShopController::skinnedPlayer)
        .field("listMaterialPlayers", &ShopController::listMaterialPlayers)
        .field("Coin_Txt", &ShopController::Coin_Txt)
        .method("PressChoosePlayerByIndex", &ShopController::PressChoosePlayerByIndex)
        .method("PressChoosePetByIndex", &ShopController::PressChoosePetByIndex)
        .method("PressBuyPlayerByIndex", &ShopController::PressBuyPlayerByIndex)
        .method("PressBuyPetByIndex", &ShopController::PressBuyPetByIndex)
        .method("PressAddCoin_Ads", &ShopController::PressAddCoin_Ads)
        .method("RewardAddCoin_VideoAds", &ShopController::RewardAddCoin_VideoAds)
        .method("PressBack", &ShopController::PressBack);
}

namespace {
// With kCount at 5, the valid indices are 0 to 4. The press handlers test this before they use an
// index on the fixed-size arrays.
bool valid(int index) {
    return index >= 0 && index < ShopController::kCount;
}

// A stored index that names no entry is bad data: say so and show entry 0, as the race does.
int checked_index(const char* key, bool say) {
    // A missing key reads as 0, which is valid and logs nothing. A stored 7 gives 0, but the store
    // itself is not corrected.
    const int i = Prefs::get_int(key, 0);
    if (valid(i)) return i;
    if (say)
        Log::errorf("ShopController: stored {} {} has no entry (of {}); using 0", key, i,
                    ShopController::kCount);
    return 0;
}

// Gives null for an index outside the list as well as for an empty entry, so scene lists may be
// shorter than kCount; callers test the result. The negative test must come before the cast to
// size_t, which would turn -1 into a huge number.
template <typename T>
T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

void set_label(GameObject* go, const char* s) {
    if (!go) return;
    // The text may sit on the label object itself or on one of its children; the object itself is
    // tried first.
    Text* t = go->get_component<Text>();
    if (!t) t = go->get_component_in_children<Text>(true);
    if (t) t->text = s;
}

void set_frame(Image* frame, const Vec4& color) {
    if (frame) frame->color = color;
}
}  // namespace

int ShopController::stored_hero(bool say) {
    return checked_index(StoreKeys::INDEX_PLAYER, say);
}

int ShopController::stored_pet(bool say) {
    return checked_index(StoreKeys::INDEX_PET, say);
}

void ShopController::start() {
    instance = this;
    GoogleAdsController::HideBannerIfAny();
    show_coins(Prefs::get_int(StoreKeys::COIN, 0));
    unlock_pets_by_level();
    // Passing true logs a bad stored index here, once on opening; the redraws use the silent
    // default.
    ShowPetByIndex(stored_pet(true));
    ShowPlayerByIndex(stored_hero(true));
}

void ShopController::unlock_pets_by_level() {
    // Each threshold also unlocks every cheaper pet; nothing is ever locked again.
    const int L = GameManager::read_level() + 1;
    // These thresholds match listLevelUnlockPet {0, 3, 5, 7, 11}, from which the cards print their
    // levels; change both together.
    int highest = 0;
    if (L >= 11)
        highest = 4;
    else if (L >= 7)
        highest = 3;
    else if (L >= 5)
        highest = 2;
    else if (L >= 3)
        highest = 1;
    // A level read as 4 makes L 5 and highest 2, so pets 2 and 1 are unlocked. Pet 0 needs no
    // write because its flag defaults to 1 when read.
    for (int k = highest; k >= 1; --k) Prefs::set_int(StoreKeys::unlocked_pet(k), 1);
}

void ShopController::show_coins(int coins) {
    if (Coin_Txt) Coin_Txt->text = std::to_string(coins);
}

void ShopController::ShowPetByIndex(int index) {
    // The flags are reloaded on each draw, so the caller must have written its changes to the
    // store first.
    for (int k = 0; k < kCount; ++k)
        listUnlockPets[size_t(k)] = Prefs::get_int(StoreKeys::unlocked_pet(k), k == 0 ? 1 : 0);
    const int chosen = stored_pet();
    // Runs over the preview list, whose length is set by the scene, so the fixed arrays are read
    // only where i is below kCount.
    for (size_t n = 0; n < listPets.size(); ++n) {
        const int i = int(n);
        if (GameObject* pet = listPets[n].get()) pet->set_active(i == index);
        GameObject* label = at(listTextSelectedPets, i);
        if (label) label->set_active(true);
        // Tested before the unlock flag, so the stored pet reads SELECTED whatever its flag says.
        if (i == chosen) {
            set_label(label, "SELECTED");
            set_frame(at(listImageFramePets, i), colorSelected);
        } else if (i < kCount && listUnlockPets[n] != 0) {
            set_label(label, "SELECT");
            set_frame(at(listImageFramePets, i), colorSelect);
        } else {
            // Pet 3 reads "UNLOCK LEVEL 7"; a pet beyond the level table shows 0.
            const std::string s =
                "UNLOCK LEVEL " + std::to_string(i < kCount ? listLevelUnlockPet[n] : 0);
            set_label(label, s.c_str());
            set_frame(at(listImageFramePets, i), colorNormal);
        }
    }
}

void ShopController::ShowPlayerByIndex(int index) {
    for (int k = 0; k < kCount; ++k)
        listUnlockPlayers[size_t(k)] =
            Prefs::get_int(StoreKeys::unlocked_player(k), k == 0 ? 1 : 0);
    // Without a renderer or a material for this index, the preview keeps what it is wearing.
    if (skinnedPlayer && index >= 0 && size_t(index) < listMaterialPlayers.size() &&
        listMaterialPlayers[size_t(index)])
        skinnedPlayer->set_material(listMaterialPlayers[size_t(index)]);
    const int chosen = stored_hero();
    for (int i = 0; i < kCount; ++i) {
        GameObject* label = at(listTextSelectedPlayers, i);
        GameObject* buy = at(listButtonBuyPlayers, i);
        Image* frame = at(listImageFramePlayers, i);
        // Each card shows either its status label or its buy button. Hero 2, neither owned nor
        // chosen, hides the label and shows the button with price 300.
        if (i == chosen || listUnlockPlayers[size_t(i)] != 0) {
            if (label) label->set_active(true);
            if (buy) buy->set_active(false);
            set_label(label, i == chosen ? "SELECTED" : "SELECT");
            set_frame(frame, i == chosen ? colorSelected : colorSelect);
        } else {
            if (label) label->set_active(false);
            if (buy) buy->set_active(true);
            if (Text* price = at(listTxtPricePlayers, i))
                price->text = std::to_string(priceUnlockPlayer[size_t(i)]);
            set_frame(frame, colorNormal);
        }
    }
}

void ShopController::PressChoosePlayerByIndex(int index) {
    if (!valid(index)) return;
    // This first draw previews the hero even when it is locked and refreshes the flag tested next.
    // The second draw, after the store is written, moves the SELECTED mark.
    ShowPlayerByIndex(index);
    if (listUnlockPlayers[size_t(index)] != 1) return;
    Prefs::set_int(StoreKeys::INDEX_PLAYER, index);
    Trace::event("shop_choice", {{"kind", "hero"}, {"index", index}});
    ShowPlayerByIndex(index);
}

void ShopController::PressChoosePetByIndex(int index) {
    if (!valid(index)) return;
    ShowPetByIndex(index);
    // A locked pet is only previewed; the stored choice stays as it was.
    if (listUnlockPets[size_t(index)] != 1) return;
    Prefs::set_int(StoreKeys::INDEX_PET, index);
    Trace::event("shop_choice", {{"kind", "pet"}, {"index", index}});
    ShowPetByIndex(index);
}

void ShopController::PressBuyPlayerByIndex(int index) {
    if (!valid(index)) return;
    // Paying for a hero already owned, or twice in one frame, would only lose coins.
    if (Prefs::get_int(StoreKeys::unlocked_player(index), index == 0 ? 1 : 0) == 1) return;
    // Covers presses on two different heroes in one frame, which the ownership test above lets
    // through: only the first is charged.
    if (last_purchase_frame_ == Time::frame_count()) return;
    const int price = priceUnlockPlayer[size_t(index)];
    const int coins = Prefs::get_int(StoreKeys::COIN, 0);
    // Coins equal to the price are enough: 150 coins buy hero 1 and leave 0.
    if (coins < price) return;
    last_purchase_frame_ = Time::frame_count();
    Prefs::set_int(StoreKeys::COIN, coins - price);
    show_coins(coins - price);
    // Buying also chooses the hero. Both the index and the unlock flag are stored before the final
    // draw, which reads them back.
    Prefs::set_int(StoreKeys::INDEX_PLAYER, index);
    Prefs::set_int(StoreKeys::unlocked_player(index), 1);
    Trace::event("shop_purchase", {{"hero", index}, {"price", price}, {"coin", coins - price}});
    // The price is traced as a negative payment: hero 1 bought with 200 coins gives coin 50 and
    // paid -150.
    Trace::event("coins_changed", {{"coin", coins - price}, {"paid", -price}, {"by", "shop"}});
    ShowPlayerByIndex(index);
}

void ShopController::PressBuyPetByIndex(int index) {
    if (!valid(index)) return;
    Prefs::set_int(StoreKeys::INDEX_PET, index);
    Prefs::set_int(StoreKeys::unlocked_pet(index), 1);
    ShowPetByIndex(index);
}

void ShopController::PressAddCoin_Ads() {
    // Only asks for the video. The coins come later through RewardAddCoin_VideoAds, when the
    // reward event has been handled and this shop still exists.
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::ADDCOIN);
}

void ShopController::RewardAddCoin_VideoAds() {
    // Saturating, so a total near the top of the int range stops there and does not wrap to a
    // negative number. Normally 100 coins become 120.
    const int coins = math::saturating_add(Prefs::get_int(StoreKeys::COIN, 0), kVideoCoins);
    Prefs::set_int(StoreKeys::COIN, coins);
    Trace::event("coins_changed", {{"coin", coins}, {"paid", kVideoCoins}, {"by", "shop_video"}});
    show_coins(coins);
}

void ShopController::PressBack() {
    // Nothing has to be saved on leaving, because each choice, purchase and payout is written to
    // the store when it happens.
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}
