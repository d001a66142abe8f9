// The ads controller on the local network: start-up loads, reloads after each close, the
// not-ready lines, the app-open ad's bookkeeping, the reward dispatch and the banner.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "flow/FlowTestSupport.h"
#include "flow/UiManager2.h"
#include "flow/WinPanel.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/ads/AdsTestSupport.h"  // IWYU pragma: keep
#include "race/RegisterGameTypes.h"
#include "services/GoogleAdsController.h"

using namespace kv;

namespace {
const char* kController = R"({"objects": [
  {"id": "ads", "name": "GoogleAdsController", "components": [{"type": "GoogleAdsController"}]}]})";
const char* kScreens = "tests/fixtures/flow/RaceScreens.json";

// A harness with the controller, started and with one ad of each format loaded (0.5 s loads).
struct Started {
    explicit Started(double fill = 1.0, const nlohmann::json& extra = nlohmann::json::object(),
                     const char* screens = nullptr)
        : h(register_game_types) {
        ad_settings(0.5, fill, extra);
        if (screens) {
            EXPECT_TRUE(h.load_file(screens)) << h.last_error();
        }
        EXPECT_TRUE(h.load_text(kController)) << h.last_error();
        ads = GoogleAdsController::instance.get();
        h.step_seconds(0.8);  // 0.1 s start-up, the next frame's requests, 0.5 s loads
    }
    SceneHarness h;
    GoogleAdsController* ads = nullptr;
};

int coins(SceneHarness& h) {
    return h.store().get_int("coin", 0);
}

// Steps until the overlay's close button shows (at most `seconds`), then presses it.
bool close_ad(SceneHarness& h, double seconds = 31.0) {
    for (int i = 0; i < int(seconds * 60) && !on_screen(HouseAdOverlay::kCloseButton); ++i)
        h.step();
    return press_named(h, HouseAdOverlay::kCloseButton);
}
}  // namespace

TEST(GoogleAdsController, StartsWithOneAdOfEachFormatAndTheBannerHidden) {
    SceneHarness h(register_game_types);
    ad_settings(0.5);
    ASSERT_TRUE(h.load_text(kController)) << h.last_error();
    GoogleAdsController* ads = GoogleAdsController::instance.get();
    ASSERT_TRUE(ads);
    // Before the network has initialised there is nothing to show or hide.
    ads->ShowBanner();
    ads->HideBanner();
    ads->ShowAppOpenAd();
    EXPECT_FALSE(ads->bannerView);
    EXPECT_FALSE(ads->interstitial);
    h.step_seconds(0.8);
    ASSERT_TRUE(ads->bannerView && ads->interstitial && ads->rewardedAd && ads->appOpenAd);
    EXPECT_TRUE(ads->bannerView->is_loaded());
    EXPECT_FALSE(ads->bannerView->is_displayed());
    EXPECT_FALSE(on_screen(BannerView::kStrip));
    EXPECT_TRUE(ads->interstitial->is_loaded());
    EXPECT_TRUE(ads->rewardedAd->is_loaded());
    EXPECT_TRUE(GoogleAdsController::IsRewardedReady());
    EXPECT_EQ(ads->currentTYPEREWARDVIDEO, TYPEREWARDVIDEO::NONE);
    EXPECT_TRUE(MobileAds::ios_app_pause_on_background());
    EXPECT_EQ(MobileAds::request_configuration().tag_for_child_directed_treatment,
              ChildDirectedTreatment::unspecified);
    // The banner is a full-width strip at the bottom: only a race asks for it.
    GoogleAdsController::ShowBannerIfAny();
    EXPECT_TRUE(on_screen(BannerView::kStrip));
    GoogleAdsController::HideBannerIfAny();
    EXPECT_FALSE(on_screen(BannerView::kStrip));
}

TEST(GoogleAdsController, TheRaceStartShowsTheBannerAndTheBonusLevelHidesIt) {
    Started s;
    ASSERT_TRUE(s.h.load_text(R"({"objects": [{"id": "level", "name": "Level",
        "components": [{"type": "ControlGame"}]}]})"))
        << s.h.last_error();
    s.h.step();
    EXPECT_TRUE(s.ads->bannerView->is_displayed());
    EXPECT_TRUE(on_screen(BannerView::kStrip));
    GoogleAdsController::HideBannerIfAny();  // the shop's and the bonus level's call
    EXPECT_FALSE(on_screen(BannerView::kStrip));
}

TEST(GoogleAdsController, EachFullScreenFormatIsLoadedAfreshAfterItCloses) {
    Started s;
    // Interstitial: a new one is asked for as soon as the old one closes.
    auto first = s.ads->interstitial;
    s.ads->ShowInterstitial();
    EXPECT_TRUE(Pause::has(PauseReason::ad));
    ASSERT_TRUE(close_ad(s.h));
    s.h.step();  // the close reaches the controller
    ASSERT_TRUE(s.ads->interstitial);
    EXPECT_NE(s.ads->interstitial, first);
    EXPECT_FALSE(s.ads->interstitial->is_loaded());
    s.h.step_seconds(0.5);
    EXPECT_TRUE(s.ads->interstitial->is_loaded());

    // Rewarded, watched to the end.
    auto video = s.ads->rewardedAd;
    s.ads->ShowRewardedAd();
    ASSERT_TRUE(close_ad(s.h));
    s.h.step();
    EXPECT_NE(s.ads->rewardedAd, video);
    EXPECT_FALSE(GoogleAdsController::IsRewardedReady());
    s.h.step_seconds(0.5);
    EXPECT_TRUE(GoogleAdsController::IsRewardedReady());

    // App-open: dismissed, cleared and loaded again.
    auto open = s.ads->appOpenAd;
    s.ads->ShowAppOpenAd();
    s.h.step();
    EXPECT_TRUE(s.ads->isShowingAppOpenAd);
    ASSERT_TRUE(close_ad(s.h));
    s.h.step();
    EXPECT_FALSE(s.ads->isShowingAppOpenAd);
    EXPECT_FALSE(s.ads->appOpenAd);
    s.h.step_seconds(0.5);
    ASSERT_TRUE(s.ads->appOpenAd);
    EXPECT_NE(s.ads->appOpenAd, open);
}

TEST(GoogleAdsController, WithNoFillTheShowsLogTheirNotReadyLinesAndNothingIsRetried) {
    Started s(0.0);
    LogLines log;
    s.ads->ShowInterstitial();
    s.ads->ShowRewardedAd();
    s.ads->ShowAppOpenAd();
    EXPECT_EQ(log.count_info("Google Ads: Interstitial is not ready yet."), 1);
    EXPECT_EQ(log.count_info("Not Create And Load RewardedAd"), 1);
    EXPECT_FALSE(HouseAdOverlay::showing());
    EXPECT_FALSE(s.ads->appOpenAd);
    // A failed load is never asked for again.
    auto failed = s.ads->interstitial;
    s.h.step_seconds(3.0);
    EXPECT_EQ(s.ads->interstitial, failed);
    EXPECT_EQ(failed->state(), AdBase::State::failed);
    // A video button pressed now sets the target and logs the same line.
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
    EXPECT_EQ(s.ads->currentTYPEREWARDVIDEO, TYPEREWARDVIDEO::X3COIN);
    EXPECT_EQ(log.count_info("Not Create And Load RewardedAd"), 2);
}

TEST(GoogleAdsController, AnAppOpenAdThatFailedToPresentIsNotReplaced) {
    Started s;
    s.ads->ShowInterstitial();  // the screen is taken
    s.ads->ShowAppOpenAd();
    s.h.step();
    EXPECT_FALSE(s.ads->appOpenAd);
    EXPECT_FALSE(s.ads->isShowingAppOpenAd);
    ASSERT_TRUE(close_ad(s.h));
    s.h.step_seconds(5.0);
    EXPECT_FALSE(s.ads->appOpenAd);  // no new load for the rest of the run
    LogLines log;
    s.ads->ShowAppOpenAd();
    s.h.step();
    EXPECT_EQ(log.count_info("AppOpenAd presented."), 0);
}

TEST(GoogleAdsController, ASecondShowOfTheAppOpenAdWhileItShowsDoesNothing) {
    Started s;
    LogLines log;
    s.ads->ShowAppOpenAd();
    s.h.step();
    ASSERT_TRUE(s.ads->isShowingAppOpenAd);
    EXPECT_EQ(log.count_info("AppOpenAd presented."), 1);
    EXPECT_EQ(log.count_info("AppOpenAd recorded an impression."), 1);
    auto shown = s.ads->appOpenAd;
    s.ads->ShowAppOpenAd();
    s.h.step();
    EXPECT_EQ(s.ads->appOpenAd, shown);
    EXPECT_TRUE(s.ads->isShowingAppOpenAd);
    EXPECT_EQ(log.count_info("AppOpenAd presented."), 1);
    ASSERT_TRUE(close_ad(s.h, 2.5));
    s.h.step_seconds(0.6);
    EXPECT_TRUE(s.ads->appOpenAd);  // one reload, not two
}

TEST(GoogleAdsController, TheRewardPaysTheTargetCurrentWhenItArrives) {
    Started s(1.0, {{"rewarded", {{"length", 5}}}}, kScreens);
    UiManager2* race = UiManager2::instance.get();
    ASSERT_TRUE(race);
    s.h.object("win_panel")->set_active(true);
    s.h.step();
    ASSERT_TRUE(WinPanel::instance);
    // The win panel asks for its video; before the reward comes, the boost becomes the target.
    ASSERT_TRUE(press_on(s.h, "btn_x3coin"));
    ASSERT_TRUE(HouseAdOverlay::showing());
    EXPECT_EQ(s.ads->currentTYPEREWARDVIDEO, TYPEREWARDVIDEO::X3COIN);
    const int before = coins(s.h);
    s.ads->currentTYPEREWARDVIDEO = TYPEREWARDVIDEO::SPEEDUP;
    ASSERT_TRUE(close_ad(s.h));
    EXPECT_TRUE(race->isTangSpeed);
    EXPECT_EQ(coins(s.h), before);

    // The next video, asked for by the win panel, pays the panel's 40.
    s.h.step_seconds(0.6);
    ASSERT_TRUE(GoogleAdsController::IsRewardedReady());
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
    const int at_show = coins(s.h);
    ASSERT_TRUE(close_ad(s.h));
    EXPECT_EQ(coins(s.h), at_show + 40);
}

TEST(GoogleAdsController, TheRewardReachesGameStateOnlyOnTheMainThread) {
    Started s(1.0, {{"rewarded", {{"length", 5}}}}, kScreens);
    s.h.object("win_panel")->set_active(true);
    s.h.step();
    std::atomic<bool> heard{false};
    std::thread::id thread;
    std::atomic<int> coins_seen{-1};
    s.ads->rewardedAd->on_user_earned_reward += [&](const AdReward&) {
        thread = std::this_thread::get_id();
        coins_seen = s.h.store().get_int("coin", 0);
        heard = true;
    };
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
    const int before = coins(s.h);
    while (!heard) s.h.step();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(thread, AdNetwork::worker_id());
    // Raised, but nothing of the game has moved: the payout waits in the main-thread queue.
    EXPECT_EQ(coins_seen, before);
    EXPECT_EQ(coins(s.h), before);
    EXPECT_GE(MainThreadQueue::pending(), 1u);
    MainThreadQueue::drain();  // as the next frame does, on this (the main) thread
    EXPECT_EQ(coins(s.h), before + 40);
}

TEST(GoogleAdsController, NothingIsPaidWhenTheTargetScreenIsGoneOrTheVideoClosesEarly) {
    Started s(1.0, {{"rewarded", {{"length", 5}}}}, kScreens);
    UiManager2* race = UiManager2::instance.get();
    s.h.object("win_panel")->set_active(true);
    s.h.step();
    // The panel asks, then is destroyed while its video plays.
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::X3COIN);
    World::current().destroy(s.h.object("win_panel"));
    const int before = coins(s.h);
    ASSERT_TRUE(close_ad(s.h));
    EXPECT_FALSE(WinPanel::instance);
    EXPECT_EQ(coins(s.h), before);
    EXPECT_FALSE(race->isTangSpeed);

    // The boost's video closed early by its skip button pays nothing; the next one loads.
    s.h.step_seconds(0.6);
    race->PressTangSpeed();
    ASSERT_TRUE(HouseAdOverlay::showing());
    s.h.step_seconds(2.0);
    ASSERT_TRUE(press_named(s.h, HouseAdOverlay::kSkipButton));
    s.h.step_seconds(6.0);
    EXPECT_FALSE(race->isTangSpeed);
    EXPECT_TRUE(GoogleAdsController::IsRewardedReady());

    // NONE pays nothing either.
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::NONE);
    ASSERT_TRUE(close_ad(s.h));
    EXPECT_EQ(coins(s.h), before);
    EXPECT_FALSE(race->isTangSpeed);
}

TEST(GoogleAdsController, ALaterCopyDestroysItselfAndTheFirstSurvivesSceneLoads) {
    Started s;
    ASSERT_TRUE(s.h.load_text(kController)) << s.h.last_error();
    s.h.step();
    EXPECT_EQ(GoogleAdsController::instance.get(), s.ads);
    EXPECT_EQ(GameObject::find_objects_of_type<GoogleAdsController>().size(), 1u);
    s.h.world().replace_scene("Next");
    s.h.step();
    EXPECT_EQ(GoogleAdsController::instance.get(), s.ads);
}
