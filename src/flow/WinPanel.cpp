#include "flow/WinPanel.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/RewardedVideo.h"
#include "flow/UiManager2.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "services/GoogleAdsController.h"

void WinPanel::start() {
    instance = this;
    refresh_video_button();
    if (!GameManager::exists_for("WinPanel")) return;
    start_routine(animfill());
}

Routine WinPanel::animfill() {
    for (size_t i = 0; i < coinsAnim.size(); ++i) {
        if (coinsAnim[i]) coinsAnim[i]->set_active(true);
        const int coins = GameManager::instance->addcoin(kCoinsPerIcon);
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
    const int coins = GameManager::instance->addcoin(kVideoBonus);
    Trace::event("coins_changed", {{"coin", coins}, {"paid", kVideoBonus}, {"by", "video"}});
    show_balance(coins);
    video_paid = true;
    refresh_video_button();
}

void WinPanel::update() {
    refresh_video_button();
}

void WinPanel::refresh_video_button() {
    // Pressable only while a video is ready (dimmed otherwise), and once per panel.
    if (X3Coin_Btn) X3Coin_Btn->interactable = !video_paid && RewardedVideo::ready();
}

void WinPanel::show_balance(int coins) {
    if (coincornerTxt) coincornerTxt->text = std::to_string(coins);
    // The race screen's corner counter shows the same balance as the panel.
    if (UiManager2* ui = UiManager2::instance.get()) ui->show_coins(coins);
}
