#include "flow/WinPanel.h"

#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/RewardedVideo.h"
#include "flow/SoundManager.h"
#include "flow/UiManager2.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Trace.h"
#include "services/GoogleAdsController.h"

void WinPanel::start() {
    instance = this;
    refresh_video_button();
    if (!GameManager::exists_for("WinPanel")) return;
    start_routine(animfill());
}

Routine WinPanel::animfill() {
    // The whole win is stored in one durable write before the first icon shows, so a kill at any
    // moment of the payout loses no coin the panel has shown; the icons then count it up.
    const int win = kCoinsPerIcon * int(coinsAnim.size());
    shown_coins_ = GameManager::instance->getcoin();
    const int stored = GameManager::instance->addcoin(win);
    if (!coinsAnim.empty())
        Trace::event("coins_changed", {{"coin", stored}, {"paid", win}, {"by", "win"}});
    for (size_t i = 0; i < coinsAnim.size(); ++i) {
        if (coinsAnim[i]) coinsAnim[i]->set_active(true);
        if (SoundManager* s = SoundManager::instance.get()) s->Play("coin");
        shown_coins_ = math::saturating_add(shown_coins_, kCoinsPerIcon);
        show_balance(shown_coins_);
        co_await wait_seconds(kIconBeat);
    }
    if (nextBTN) nextBTN->set_active(true);
}

void WinPanel::Press_X3Coin_VideoAds() {
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
}

void WinPanel::RewardX3Coin_VideoAds() {
    if (!GameManager::exists_for("WinPanel")) return;
    const int stored = GameManager::instance->addcoin(kVideoBonus);
    Trace::event("coins_changed", {{"coin", stored}, {"paid", kVideoBonus}, {"by", "video"}});
    // During the payout the panel shows its own count, which the bonus joins.
    shown_coins_ = shown_coins_ < 0 ? stored : math::saturating_add(shown_coins_, kVideoBonus);
    show_balance(shown_coins_);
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
