// Race-end ad pacing: the stored counter and time stamp, their format, and the 30 s rule.
#include <gtest/gtest.h>

#include <ctime>

#include "flow/AdPacing.h"
#include "flow/FlowTestSupport.h"
#include "flow/UiManager2.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
// Builds a time from calendar fields read in the machine's own time zone, so the expected texts
// hold wherever the tests run. The struct tm counts years from 1900 and months from 0, hence the
// two subtractions; the -1 in tm_isdst leaves mktime to decide on daylight saving for that date.
std::time_t local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A race screen whose pacing clock the test sets.
struct Pacing : ::testing::Test {
    SceneHarness h{register_game_types};
    // Twenty seconds before midnight, so a wait of 30 s also crosses into the next date. Stepping
    // the harness does not move this clock; the tests advance it by hand.
    std::time_t now = local(2026, 5, 14, 23, 59, 40);
    void SetUp() override {
        // The lambda holds the fixture's address, which is why TearDown replaces the clock before
        // the fixture goes.
        AdPacing::set_clock([this] { return now; });
        ASSERT_TRUE(h.load_text(R"({"objects": [
            {"id": "gm", "components": [{"type": "GameManager"}]},
            {"id": "ui", "components": [{"type": "UiManager2"}]}]})"))
            << h.last_error();
        h.step();
    }
    void TearDown() override { AdPacing::set_clock({}); }
    // The fallback text makes a missing key show up as such in a failed comparison.
    std::string stamp() { return h.store().get_string("DateCheckAds_Win", "<none>"); }
    UiManager2& ui() { return *h.get<UiManager2>("ui"); }
};
}  // namespace

// Hours 0 and 12 both print as 12 and differ by AM or PM alone: 00:05:09 becomes 12:05:09 AM and
// 12:00:00 becomes 12:00:00 PM. Both directions are compared to the second.
TEST(AdStamp, WritesTwelveHourLocalTimeAndParsesItBackExactly) {
    struct Case {
        std::time_t t;
        const char* text;
    };
    const Case cases[] = {
        {local(2026, 1, 2, 0, 5, 9), "2026-01-02 12:05:09 AM"},  // midnight hour
        {local(2026, 1, 2, 12, 0, 0), "2026-01-02 12:00:00 PM"},  // noon
        {local(2026, 1, 2, 13, 30, 59), "2026-01-02 01:30:59 PM"},
        {local(2026, 12, 31, 11, 59, 59), "2026-12-31 11:59:59 AM"},
        {local(2028, 2, 29, 23, 0, 1), "2028-02-29 11:00:01 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdPacing::format_stamp(c.t), c.text);
        auto back = AdPacing::parse_stamp(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.t) << c.text;
    }
}

TEST(AdStamp, RejectsAnythingElse) {
    // The near misses break one rule each: hour 13 or 00 on a twelve-hour clock, lower-case pm, no
    // AM or PM, a one-digit month, month 13, April 31, minute 60, a trailing space, a T between
    // date and time.
    for (const char* bad :
         {"", "yesterday", "2026-01-02 13:05:09 PM", "2026-01-02 00:05:09 AM",
          "2026-01-02 01:05:09 pm", "2026-01-02 01:05:09", "2026-1-02 01:05:09 AM",
          "2026-13-02 01:05:09 AM", "2026-04-31 01:05:09 AM", "2026-01-02 01:60:09 AM",
          "2026-01-02 01:05:09 AM ", "2026-01-02T01:05:09 AM", "2026-01-02 01:05:09 XM"})
        EXPECT_FALSE(AdPacing::parse_stamp(bad)) << bad;
}

TEST_F(Pacing, FirstRaceEndEverAsksAndStartsTheStamp) {
    LogLines log;
    ui().ShowFullAds();
    EXPECT_EQ(log.count_info("Show Full ads"), 1);
    // With no earlier stamp there is nothing to measure from, so no elapsed time is logged.
    EXPECT_EQ(log.count_info("Second show ads"), 0);
    EXPECT_EQ(h.store().get_int("CountShowAds_Win", 0), 1);
    EXPECT_EQ(stamp(), "2026-05-14 11:59:40 PM");
}

TEST_F(Pacing, ThirtySecondsApartAtTheLeast) {
    ui().ShowFullAds();
    const std::string first = stamp();
    LogLines log;
    now += 29;  // 29 s later: nothing, the stamp stays
    ui().ShowFullAds();
    EXPECT_EQ(log.count_info("Show Full ads win"), 0);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0], "Second show ads: 29");
    EXPECT_EQ(stamp(), first);

    now += 1;  // 30 s after the stamp (and across midnight): the ad, and a new stamp
    ui().ShowFullAds();
    EXPECT_EQ(log.count_info("Show Full ads win"), 1);
    EXPECT_EQ(log.infos.back(), "Second show ads: 30");
    EXPECT_EQ(stamp(), "2026-05-15 12:00:10 AM");

    now -= 3600;  // the clock set back: a negative elapsed time shows nothing
    ui().ShowFullAds();
    EXPECT_EQ(log.count_info("Show Full ads win"), 1);
    EXPECT_EQ(log.infos.back(), "Second show ads: -3600");
    // The counter stays at 1 through the later calls, whether they showed the ad or not.
    EXPECT_EQ(h.store().get_int("CountShowAds_Win", 0), 1);
}

// Both panels feed one stamp. The win sets it, the loss 10 s later is too early and leaves it
// alone, so the next loss measures 10 + 20 = 30 s and gets the ad.
TEST_F(Pacing, ALossCountsLikeAWin) {
    ui().show_win_panel();
    h.step_seconds(4.1);
    LogLines log;
    now += 10;
    ui().show_lose_panel();
    h.step_seconds(2.1);
    EXPECT_EQ(log.count_info("Second show ads: 10"), 1);
    now += 20;
    ui().show_lose_panel();
    h.step_seconds(2.1);
    EXPECT_EQ(log.count_info("Show Full ads win"), 1);
}

// A stamp in another format costs one error and no ad, and is overwritten with the current time.
// The next call 30 s later therefore finds a readable stamp and adds no second error.
TEST_F(Pacing, AnUnreadableStampIsReportedAndThePacingRestarts) {
    h.store().set_int("CountShowAds_Win", 1);
    h.store().set_string("DateCheckAds_Win", "14/05/2026 23:59");
    LogLines log;
    ui().ShowFullAds();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.count_info("Show Full ads"), 0);
    EXPECT_EQ(stamp(), "2026-05-14 11:59:40 PM");
    now += 30;
    ui().ShowFullAds();
    EXPECT_EQ(log.count_info("Show Full ads win"), 1);
    EXPECT_EQ(log.errors.size(), 1u);
}

// Stamps that cannot be trusted are renewed, showing nothing, so the pacing carries on; the
// rule's own cases (a stamp under 30 s old, one just ahead after a small clock change) wait.
TEST_F(Pacing, UntrustedStampsRestartThePacingAndTheRulesOwnCasesWait) {
    struct Case {
        const char* name;
        std::string stamp;  // "<none>": the key is absent
        bool renewed;
    };
    const std::time_t t = now;
    const std::vector<Case> cases = {
        {"empty (stopped between the two writes)", "", true},
        {"absent", "<none>", true},
        {"two days ahead (a wrong clock)", AdPacing::format_stamp(t + 2 * 24 * 3600), true},
        {"a year ahead", AdPacing::format_stamp(t + 365 * 24 * 3600), true},
        {"ten seconds old", AdPacing::format_stamp(t - 10), false},
        {"an hour ahead (the clock set back)", AdPacing::format_stamp(t + 3600), false},
        {"23 hours ahead", AdPacing::format_stamp(t + 23 * 3600), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = t;
        h.store().set_int("CountShowAds_Win", 1);
        if (c.stamp == "<none>")
            h.store().delete_key("DateCheckAds_Win");
        else
            h.store().set_string("DateCheckAds_Win", c.stamp);
        LogLines log;
        ui().ShowFullAds();
        EXPECT_EQ(log.count_info("Show Full ads"), 0);
        EXPECT_EQ(log.errors.size(), c.renewed ? 1u : 0u);
        EXPECT_EQ(stamp(), c.renewed ? AdPacing::format_stamp(t) : c.stamp);
        // Thirty seconds on, a renewed stamp lets the next race end show its ad again.
        now = t + 30;
        ui().ShowFullAds();
        const bool due = c.renewed || c.stamp == AdPacing::format_stamp(t - 10);
        EXPECT_EQ(log.count_info("Show Full ads win"), due ? 1 : 0);
    }
}

// The stamps are the device's real time: game time played before the first race end (the
// splash, the start screen, the race) does not push them ahead, so the next run of the app does
// not skip an ad that is due.
TEST(PacingClock, StampsAreTheRealLocalTimeWhateverGameTimeHasPassed) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(R"({"objects": [
        {"id": "gm", "components": [{"type": "GameManager"}]},
        {"id": "ui", "components": [{"type": "UiManager2"}]}]})"));
    h.step_seconds(90.0);  // a minute and a half of play, far faster than the wall clock
    h.get<UiManager2>("ui")->ShowFullAds();
    auto written = AdPacing::parse_stamp(h.store().get_string("DateCheckAds_Win", ""));
    ASSERT_TRUE(written);
    EXPECT_NEAR(std::difftime(*written, std::time(nullptr)), 0.0, 2.0);
    EXPECT_NEAR(std::difftime(AdPacing::now(), std::time(nullptr)), 0.0, 2.0);
}
