#include "flow/WinPanel.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "services/GoogleAdsController.h"

void WinPanel::start() {
    instance = this;
    if (!GameManager::exists_for("WinPanel")) return;
    start_routine(animfill());
}

Routine WinPanel::animfill() {
    for (size_t i = 0; i < coinsAnim.size(); ++i) {
        if (coinsAnim[i]) coinsAnim[i]->set_active(true);
        const int coins = GameManager::instance->getcoin() + kCoinsPerIcon;
        GameManager::instance->setcoin(coins);
        Trace::event("coins_changed", {{"coin", coins}, {"paid", kCoinsPerIcon}, {"by", "win"}});
        show_balance(coins);
        co_await wait_seconds(kIconBeat);
    }
    if (nextBTN) nextBTN->set_active(true);
}

void WinPanel::Press_X3Coin_VideoAds() {
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
}

void WinPanel::RewardX3Coin_VideoAds() {
    if (!GameManager::exists_for("WinPanel")) return;
    const int coins = GameManager::instance->getcoin() + kVideoBonus;
    GameManager::instance->setcoin(coins);
    Trace::event("coins_changed", {{"coin", coins}, {"paid", kVideoBonus}, {"by", "video"}});
    show_balance(coins);
    if (X3Coin_Btn) X3Coin_Btn->interactable = false;
}

void WinPanel::show_balance(int coins) {
    if (coincornerTxt) coincornerTxt->text = std::to_string(coins);
}
