// The local ad network: settings checks, loads after the latency with the fill rate, events on
// the worker thread, the full-screen overlay's countdown and close, the banner strip.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ads/AdSettings.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Pause.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/input/Input.h"
#include "platform/ads/AdsTestSupport.h"  // IWYU pragma: keep
#include "support/ErrorLines.h"

using namespace kv;

namespace {
// A load is accepted only if the id belongs to the ad's own format, so these two are not
// interchangeable: a rewarded ad given the interstitial id fails with invalid_request.
const std::string kInterstitialUnit = "house-interstitial-0001";
const std::string kRewardedUnit = "house-rewarded-0001";

// Counts an ad's events as the worker raises them.
struct Heard {
    // Atomic because the handlers add to them on the network's worker thread while the test thread
    // reads them. Nothing in listen() touches rewards; a test that needs it adds its own reward
    // listener.
    std::atomic<int> loaded{0}, failed{0}, opened{0}, closed{0}, show_failed{0}, impressions{0},
        rewards{0};
    // Load failures and show failures both write this field, so it holds the latest of either.
    // Read it together with failed or show_failed to know which one it belongs to.
    int last_error = -1;
    std::thread::id thread;
};

// Works for the ad types that share these event names. AppOpenAd and BannerView name some of
// theirs differently, so their tests attach handlers by hand. The handlers keep a reference to
// heard, which must live as long as the ad can still raise events.
template <typename Ad>
void listen(Ad& ad, Heard& heard) {
    ad.on_ad_loaded += [&heard] {
        // The plain field is written before the atomic count goes up, so a reader that sees the
        // new count also sees the thread id. The failure handlers keep the same order for
        // last_error.
        heard.thread = std::this_thread::get_id();
        ++heard.loaded;
    };
    ad.on_ad_failed_to_load += [&heard](const AdError& e) {
        heard.last_error = e.code;
        ++heard.failed;
    };
    ad.on_ad_opening += [&heard] { ++heard.opened; };
    ad.on_ad_closed += [&heard] { ++heard.closed; };
    ad.on_ad_failed_to_show += [&heard](const AdError& e) {
        heard.last_error = e.code;
        ++heard.show_failed;
    };
    ad.on_ad_did_record_impression += [&heard] { ++heard.impressions; };
}
}  // namespace

// Every case spoils one value and leaves the rest good, so exactly one error line is expected and
// the rewarded unit must still come through as "r".
TEST(AdSettings, EachBadValueGetsOneErrorLineAndItsDefault) {
    struct Case {
        const char* what;
        nlohmann::json ads;
        // When this is null, the test checks that the fill rate and latency of every format lie in
        // range, and expected is not compared.
        double AdSettings::*field;  // null: a unit id is checked
        double expected;
    };
    // All four units are given, so no error line about a missing unit can add to the one that a
    // case expects.
    const nlohmann::json units = {{"banner", "b"}, {"interstitial", "i"}, {"rewarded", "r"},
                                  {"app_open", "a"}};
    const Case cases[] = {
        {"fill above 1", {{"units", units}, {"fill_rate", 1.5}}, nullptr, 1.0},
        {"fill below 0", {{"units", units}, {"fill_rate", -0.1}}, nullptr, 1.0},
        {"fill not a number", {{"units", units}, {"fill_rate", "high"}}, nullptr, 1.0},
        {"negative latency", {{"units", units}, {"latency", -2}}, nullptr, 0.8},
        {"negative start-up latency", {{"units", units}, {"init_latency", -1}},
         &AdSettings::init_latency, 0.2},
        {"video too short", {{"units", units}, {"rewarded", {{"length", 3}}}},
         &AdSettings::rewarded_length, 10.0},
        {"video too long", {{"units", units}, {"rewarded", {{"length", 31}}}},
         &AdSettings::rewarded_length, 10.0},
        {"interstitial closable too late",
         {{"units", units}, {"interstitial", {{"close_after", 7}}}},
         &AdSettings::interstitial_close_after, 5.0},
        {"app-open closable too late", {{"units", units}, {"app_open", {{"close_after", 2.5}}}},
         &AdSettings::app_open_close_after, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::set_json({{"ads", c.ads}});
        // Made anew for each case, so the count starts from zero and covers just the read that
        // follows.
        ErrorLines errors;
        const AdSettings s = AdSettings::from_settings();
        // An assert, not an expect, because the next line indexes lines[0] and must not run on an
        // empty list.
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("ads"), std::string::npos) << errors.lines[0];
        if (c.field) {
            EXPECT_DOUBLE_EQ(s.*(c.field), c.expected);
        } else {
            for (const auto& f : s.formats) {
                EXPECT_GE(f.fill_rate, 0.0);
                EXPECT_LE(f.fill_rate, 1.0);
                EXPECT_GE(f.latency, 0.0);
            }
        }
        EXPECT_EQ(s.of(AdFormat::rewarded).unit_id, "r");  // the good values are kept
    }
}

TEST(AdSettings, AMissingOrEmptyUnitIdGetsOneLineAndTheHouseUnit) {
    // Three ways to have no usable id: the key absent, an empty string, and a value of the wrong
    // type.
    for (const nlohmann::json& rewarded : {nlohmann::json(), nlohmann::json(""), nlohmann::json(7)}) {
        SCOPED_TRACE(rewarded.dump());
        nlohmann::json units = {{"banner", "b"}, {"interstitial", "i"}, {"app_open", "a"}};
        // A null stands for the absent case, so the key is left out and not stored as a null.
        if (!rewarded.is_null()) units["rewarded"] = rewarded;
        Settings::set_json({{"ads", {{"units", units}}}});
        ErrorLines errors;
        const AdSettings s = AdSettings::from_settings();
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("ads.units.rewarded"), std::string::npos);
        // Compared with defaults() and not with a literal, so the default id can change without
        // breaking this test.
        EXPECT_EQ(s.of(AdFormat::rewarded).unit_id, AdSettings::defaults().of(AdFormat::rewarded).unit_id);
        EXPECT_EQ(s.of(AdFormat::banner).unit_id, "b");
    }
}

// A value is looked for under the format first, then among the shared ones, then in the defaults.
// The banner has no section of its own and gets 0.3 and 0.5, while rewarded gets its own 2 and 0.
TEST(AdSettings, PerFormatValuesOverrideTheSharedOnesAndNoSectionMeansTheDefaults) {
    Settings::set_json({{"ads",
                         {{"units", {{"banner", "b"}, {"interstitial", "i"}, {"rewarded", "r"},
                                     {"app_open", "a"}}},
                          {"latency", 0.3},
                          {"fill_rate", 0.5},
                          {"rewarded", {{"fill_rate", 0.0}, {"latency", 2}, {"length", 30}}}}}});
    ErrorLines errors;
    AdSettings s = AdSettings::from_settings();
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_DOUBLE_EQ(s.of(AdFormat::banner).latency, 0.3);
    EXPECT_DOUBLE_EQ(s.of(AdFormat::banner).fill_rate, 0.5);
    EXPECT_DOUBLE_EQ(s.of(AdFormat::rewarded).latency, 2.0);
    // Zero is a real setting here, not a sign of a missing one, so it must win over the shared
    // 0.5.
    EXPECT_DOUBLE_EQ(s.of(AdFormat::rewarded).fill_rate, 0.0);
    // 30 is accepted without an error line, while 31 in the bad-value test falls back to 10.
    EXPECT_DOUBLE_EQ(s.rewarded_length, 30.0);

    Settings::set_json(nlohmann::json::object());
    s = AdSettings::from_settings();
    // The same ErrorLines spans both reads, so this also shows that an absent ads section is not
    // reported as an error.
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_LE(s.of(AdFormat::app_open).latency + s.init_latency, 1.0);  // loads within a second
    EXPECT_DOUBLE_EQ(s.of(AdFormat::app_open).fill_rate, 1.0);
}

TEST(AdNetwork, InitialisationAndLoadsAnswerAfterTheirLatencyOnTheWorkerThread) {
    ad_settings(0.5);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    std::atomic<int> done{0};
    std::thread::id init_thread;
    MobileAds::initialize([&](const InitializationStatus& status) {
        init_thread = std::this_thread::get_id();
        EXPECT_FALSE(status.adapters.empty());
        ++done;
    });
    h.step(5);  // 0.083 s
    EXPECT_EQ(done, 0);
    h.step(2);  // 0.117 s: past the 0.1 s start-up
    // The count is read straight after step() with no wait, so the test relies on the worker
    // having run its callbacks by the time step() returns.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(init_thread, AdNetwork::worker_id());
    EXPECT_NE(init_thread, std::this_thread::get_id());

    auto ad = InterstitialAd::create(kInterstitialUnit);
    Heard heard;
    listen(*ad, heard);
    ad->load_ad(AdRequest{});
    // 29 frames of 1/60 s make 0.483 s, one frame short of the 0.5 s latency. The time counts from
    // load_ad, not from the network's start.
    h.step(29);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(heard.loaded, 0);
    h.step(1);  // 0.5 s after the request
    EXPECT_TRUE(ad->is_loaded());
    EXPECT_EQ(heard.loaded, 1);
    EXPECT_EQ(heard.thread, AdNetwork::worker_id());
}

TEST(AdNetwork, FillRateZeroFailsEveryLoadAndAnUnknownUnitIsRefused) {
    ad_settings(0.2, 0.0);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    initialise_network(h);
    auto ad = RewardedAd::create(kRewardedUnit);
    Heard heard;
    listen(*ad, heard);
    ad->load_ad(AdRequest{});
    h.step_seconds(0.3);
    EXPECT_FALSE(ad->is_loaded());
    EXPECT_EQ(heard.failed, 1);
    EXPECT_EQ(heard.last_error, AdError::no_fill);

    ad_settings(0.2, 1.0);
    // The new settings are put in place first, then the network is reset and initialised again so
    // that it runs on them. With the fill rate now 1, the failure below can come only from the
    // unit id, not from the fill draw.
    AdNetwork::reset();
    initialise_network(h);
    auto wrong = RewardedAd::create(kInterstitialUnit);  // another format's unit
    Heard wrong_heard;
    listen(*wrong, wrong_heard);
    wrong->load_ad(AdRequest{});
    h.step_seconds(0.3);
    EXPECT_EQ(wrong_heard.failed, 1);
    EXPECT_EQ(wrong_heard.last_error, AdError::invalid_request);
}

TEST(AdNetwork, TheSameSeedFillsTheSameLoads) {
    auto pattern = [](uint64_t seed) {
        // With no latency each load is answered within the single step that follows it, so one
        // character is added per frame.
        ad_settings(0.0, 0.5, {{"seed", seed}});
        SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
        initialise_network(h);
        std::string filled;
        for (int i = 0; i < 24; ++i) {
            // A new ad each time round, so is_loaded() reports this load and not an earlier one.
            auto ad = InterstitialAd::create(kInterstitialUnit);
            ad->load_ad(AdRequest{});
            h.step();
            filled += ad->is_loaded() ? '1' : '0';
        }
        return filled;
    };
    const std::string a = pattern(7);
    EXPECT_EQ(a, pattern(7));
    // Both outcomes must occur among the 24 loads; otherwise a network that ignored the seed and
    // filled all or none would pass the comparison above.
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_NE(a.find('0'), std::string::npos);
}

TEST(AdNetwork, ADestroyedAdHearsNoMoreOfItsLoad) {
    ad_settings(0.3);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    initialise_network(h);
    auto ad = InterstitialAd::create(kInterstitialUnit);
    Heard heard;
    listen(*ad, heard);
    ad->load_ad(AdRequest{});
    // Five frames are 0.083 s, so the load is still pending when the ad is destroyed. The 0.5 s
    // after that runs well past the 0.3 s at which the answer would have come.
    h.step(5);
    ad->destroy();
    h.step_seconds(0.5);
    EXPECT_EQ(heard.loaded + heard.failed, 0);
    EXPECT_FALSE(ad->is_loaded());
}

TEST(HouseAdOverlay, AnInterstitialPausesTheGameAndClosesByItsButtonOnceTheCountdownEnds) {
    ad_settings(0.1, 1.0, {{"interstitial", {{"close_after", 5}}}});
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    initialise_network(h);
    auto ad = InterstitialAd::create(kInterstitialUnit);
    Heard heard;
    listen(*ad, heard);
    ad->load_ad(AdRequest{});
    h.step_seconds(0.2);
    ASSERT_TRUE(ad->is_loaded());

    ad->show();
    // No step lies between show() and these checks, so the opening and impression events must have
    // reached their handlers before show() returns.
    EXPECT_EQ(heard.opened, 1);
    EXPECT_EQ(heard.impressions, 1);
    EXPECT_TRUE(Pause::has(PauseReason::ad));
    EXPECT_TRUE(on_screen(HouseAdOverlay::kCountdown));
    EXPECT_FALSE(on_screen(HouseAdOverlay::kCloseButton));
    const double game_time = Time::time();
    // The overlay's countdown has to run on time that the pause does not stop, or the close button
    // would never appear. 4.9 s is just short of the 5 s set above, and the next 0.1 s completes
    // it.
    h.step_seconds(4.9);
    EXPECT_DOUBLE_EQ(Time::time(), game_time);  // the game stands still under the ad
    EXPECT_FALSE(on_screen(HouseAdOverlay::kCloseButton));
    // A press where the close button will be goes nowhere yet.
    h.step_seconds(0.1);
    ASSERT_TRUE(on_screen(HouseAdOverlay::kCloseButton));
    EXPECT_EQ(heard.closed, 0);
    ASSERT_TRUE(press_named(h, HouseAdOverlay::kCloseButton));
    EXPECT_EQ(heard.closed, 1);
    EXPECT_FALSE(Pause::has(PauseReason::ad));
    // The closed event and the end of the pause are checked at once, but the overlay's objects are
    // looked up only after one more frame, in which game time also moves again.
    h.step();
    EXPECT_FALSE(GameObject::find(HouseAdOverlay::kRoot));
    EXPECT_GT(Time::time(), game_time);

    // An ad shows once.
    ad->show();
    // The refused show must raise its failure event and must not pause the game, since no overlay
    // would be there to end that pause.
    EXPECT_EQ(heard.show_failed, 1);
    EXPECT_EQ(heard.last_error, AdError::not_ready);
    EXPECT_FALSE(Pause::active());
}

TEST(HouseAdOverlay, TheOverlayTakesEveryPressOffTheGameBeneath) {
    ad_settings(0.1);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    // The button's anchors stretch it over the whole canvas, so a press anywhere on the screen
    // would click it if the overlay let the press through.
    ASSERT_TRUE(h.load_text(R"({"objects": [{"id": "c", "name": "C", "components": [
        {"type": "Canvas", "fields": {"sort_order": 10}}], "children": [
        {"id": "b", "name": "under", "components": [
          {"type": "RectLayout", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}},
          {"type": "Image"}, {"type": "Button"}]}]}]})"))
        << h.last_error();
    int clicks = 0;
    h.get<Button>("b")->add_listener([&] { ++clicks; });
    initialise_network(h);
    auto ad = InterstitialAd::create(kInterstitialUnit);
    ad->load_ad(AdRequest{});
    h.step_seconds(0.2);
    ad->show();
    // Press and release get a frame each, so that the button would see a complete click.
    h.pointer(270, 480, true);
    h.step();
    h.pointer(270, 480, false);
    h.step();
    EXPECT_EQ(clicks, 0);
}

TEST(HouseAdOverlay, ARewardedVideoPaysAtItsEndAndAnEarlyCloseNothing) {
    ad_settings(0.1, 1.0, {{"rewarded", {{"length", 6}}}});
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    initialise_network(h);
    auto load = [&] {
        auto ad = RewardedAd::create(kRewardedUnit);
        ad->load_ad(AdRequest{});
        h.step_seconds(0.2);
        return ad;
    };
    // Skipped at 3 s: closed, no reward.
    auto skipped = load();
    Heard heard_skip;
    listen(*skipped, heard_skip);
    // Added apart from listen(), which also serves ads without a reward event.
    skipped->on_user_earned_reward += [&](const AdReward&) { ++heard_skip.rewards; };
    skipped->show();
    EXPECT_TRUE(on_screen(HouseAdOverlay::kSkipButton));
    EXPECT_FALSE(on_screen(HouseAdOverlay::kCloseButton));
    h.step_seconds(3);
    ASSERT_TRUE(press_named(h, HouseAdOverlay::kSkipButton));
    // 3 s and 5 s together pass the video's 6 s, so a countdown still running after the skip would
    // show up here as a late reward.
    h.step_seconds(5);
    EXPECT_EQ(heard_skip.closed, 1);
    EXPECT_EQ(heard_skip.rewards, 0);
    EXPECT_FALSE(Pause::active());

    // Watched: the reward comes as the countdown ends, the close button with it.
    auto watched = load();
    Heard heard;
    listen(*watched, heard);
    watched->on_user_earned_reward += [&](const AdReward&) { ++heard.rewards; };
    watched->show();
    h.step_seconds(5.9);
    EXPECT_EQ(heard.rewards, 0);
    EXPECT_FALSE(on_screen(HouseAdOverlay::kCloseButton));
    h.step_seconds(0.1);
    EXPECT_EQ(heard.rewards, 1);
    EXPECT_TRUE(on_screen(HouseAdOverlay::kCloseButton));
    EXPECT_FALSE(on_screen(HouseAdOverlay::kSkipButton));
    EXPECT_EQ(heard.closed, 0);
    ASSERT_TRUE(press_named(h, HouseAdOverlay::kCloseButton));
    EXPECT_EQ(heard.closed, 1);
    // The reward came with the end of the countdown; closing afterwards must not pay a second
    // time.
    EXPECT_EQ(heard.rewards, 1);
}

TEST(HouseAdOverlay, OneFullScreenAdAtATimeAndAStaleAppOpenAdIsNotShown) {
    ad_settings(0.1);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    initialise_network(h);
    // Declared outside the callbacks, which store the loaded ads here. An app-open ad is handed
    // over by its load callback and not created first like the other formats.
    std::shared_ptr<AppOpenAd> fresh, stale;
    AppOpenAd::load("house-app_open-0001", AdOrientation::portrait, AdRequest{},
                    [&](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& e) {
                        EXPECT_FALSE(e);
                        fresh = ad;
                    });
    h.step_seconds(0.2);
    ASSERT_TRUE(fresh && fresh->is_loaded());
    auto inter = InterstitialAd::create(kInterstitialUnit);
    Heard heard;
    listen(*inter, heard);
    inter->load_ad(AdRequest{});
    h.step_seconds(0.2);

    std::atomic<int> presented{0}, failed{0};
    int failure = -1;
    fresh->on_ad_did_present_full_screen_content += [&] { ++presented; };
    fresh->on_ad_failed_to_present_full_screen_content += [&](const AdError& e) {
        failure = e.code;
        ++failed;
    };
    fresh->show();
    EXPECT_EQ(presented, 1);
    inter->show();  // the screen is taken
    EXPECT_EQ(heard.show_failed, 1);
    EXPECT_EQ(heard.last_error, AdError::another_showing);
    // Being refused because another ad is showing does not use the ad up, unlike a show that
    // succeeded.
    EXPECT_TRUE(inter->is_loaded());  // it can show later
    h.step_seconds(2.0);  // the app-open ad closes after 2 s
    // The first ad has to be closed before the second part, or the stale ad could be refused
    // because the screen is taken and not because of its age.
    ASSERT_TRUE(press_named(h, HouseAdOverlay::kCloseButton));

    AppOpenAd::load("house-app_open-0001", AdOrientation::portrait, AdRequest{},
                    [&](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>&) { stale = ad; });
    h.step_seconds(0.2);
    ASSERT_TRUE(stale);
    stale->on_ad_failed_to_present_full_screen_content += [&](const AdError& e) {
        failure = e.code;
        ++failed;
    };
    // Ticking the network directly passes hours without stepping the frames. The first tick brings
    // the ad to about 3 h 59 min, and the 61 s after it take it just over four hours.
    AdNetwork::tick(4 * 3600.0f - 60.0f);
    EXPECT_FALSE(stale->is_expired());
    AdNetwork::tick(61.0f);
    EXPECT_TRUE(stale->is_expired());
    stale->show();
    // Both app-open ads add to this count, so 1 also shows that the first ad's show never failed.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(failure, AdError::expired);
    EXPECT_FALSE(HouseAdOverlay::showing());
    EXPECT_FALSE(Pause::active());
}

TEST(BannerView, TheStripSpansTheBottomOnceLoadedAndFollowsShowAndHide) {
    ad_settings(0.3);
    SceneHarness h(nullptr, 1, "", HarnessBoot::bare);
    // Sets the screen size before the banner is created; the rectangle checked below is measured
    // against it.
    Input::state().screen = Vec2(540, 960);
    initialise_network(h);
    auto banner = BannerView::create("house-banner-0001",
                                     AdSize::anchored_adaptive(AdSize::kFullWidth, AdOrientation::portrait),
                                     AdPosition::bottom);
    std::atomic<int> loaded{0}, impressions{0}, opened{0}, closed{0};
    banner->on_ad_loaded += [&] { ++loaded; };
    banner->on_ad_impression_recorded += [&] { ++impressions; };
    banner->on_ad_opened += [&] { ++opened; };
    banner->on_ad_closed += [&] { ++closed; };
    // Hidden before the load, to show that a finished load does not bring the strip up by itself
    // and that the impression waits until the strip is seen.
    banner->hide();
    banner->load_ad(AdRequest{});
    h.step_seconds(0.4);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(on_screen(BannerView::kStrip));  // loaded, but hidden
    EXPECT_EQ(impressions, 0);
    banner->show();
    ASSERT_TRUE(on_screen(BannerView::kStrip));
    const UiBox r = UiSystem::screen_rect(GameObject::find(BannerView::kStrip));
    EXPECT_NEAR(r.min.x, 0.0f, 0.5f);
    EXPECT_NEAR(r.max.x, 540.0f, 0.5f);
    EXPECT_NEAR(r.max.y, 960.0f, 0.5f);  // y runs down: the bottom edge
    EXPECT_NEAR(r.max.y - r.min.y, 81.0f, 0.5f);
    EXPECT_EQ(impressions, 1);
    ASSERT_TRUE(press_named(h, BannerView::kStrip));
    // A single press raises both opened and closed, so a listener gets the pair and not an opening
    // left without its end.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    banner->hide();
    EXPECT_FALSE(on_screen(BannerView::kStrip));
    banner->show();
    EXPECT_EQ(impressions, 1);  // one per load
    banner->destroy();
    // As with the overlay, the strip's object is looked for only after a further frame.
    h.step();
    EXPECT_FALSE(GameObject::find(BannerView::kStrip));
}
