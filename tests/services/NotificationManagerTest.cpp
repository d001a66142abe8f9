// NotificationManager: one reminder per start of the splash, 4 hours of real time later, kept
// across starts; local clock readings across midnight and daylight saving; the in-game toast.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ServicesTestSupport.h"
#include "platform/notify/Notifications.h"
#include "platform/notify/Toast.h"
#include "services/NotificationManager.h"
#include "support/LocalTime.h"

using namespace kv;

using namespace std::chrono_literals;

namespace {
// Sets the time zone for the test's life (POSIX rules, so no time-zone database is needed).
struct ZoneScope {
    std::string old;
    bool had = false;
    explicit ZoneScope(const char* tz) {
        if (const char* o = std::getenv("TZ")) {
            old = o;
            had = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had)
            setenv("TZ", old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

int64_t local_ms(int y, int mo, int d, int h, int mi) {
    return int64_t(local_time(y, mo, d, h, mi)) * 1000;
}

}  // namespace

TEST_F(ServicesTest, TheReminderIsTheGamesOwnOnItsChannel) {
    start();
    h->step();
    ASSERT_EQ(Notifications::channels().size(), 1u);
    const NotificationChannel c = Notifications::channels()[0];
    EXPECT_EQ(c.id, "channel_id");
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.importance, 4);
    ASSERT_EQ(Notifications::pending().size(), 1u);
    const PendingNotification p = Notifications::pending()[0];
    EXPECT_EQ(p.channel, "channel_id");
    EXPECT_EQ(p.notification.title, "Kestrovan!");
    EXPECT_EQ(p.notification.text,
              "New York in under threat from city-wide and Super Heroes can stop it!");
    EXPECT_EQ(p.notification.small_icon, "icon_small");
    EXPECT_EQ(p.notification.large_icon, "icon_large");
    // The start runs in the first frame, one frame of game time after the clock's start.
    EXPECT_NEAR(double(WallClock::to_ms(p.notification.fire_time)), double(now_ms + 4 * 3'600'000),
                50);
    EXPECT_TRUE(
        std::filesystem::exists(std::string(KV_SOURCE_DIR) + "/assets/sprites/icon_small.png"));
    EXPECT_TRUE(
        std::filesystem::exists(std::string(KV_SOURCE_DIR) + "/assets/sprites/icon_large.png"));
}

TEST_F(ServicesTest, TwoStartsAMinuteApartLeaveTwoRemindersAMinuteApart) {
    start();
    h->step();
    stop();
    now_ms += 60'000;
    start();
    h->step();
    const auto p = Notifications::pending();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].notification.fire_time - p[0].notification.fire_time, 1min);
    EXPECT_NEAR(double(WallClock::to_ms(p[1].notification.fire_time)),
                double(now_ms + 4 * 3'600'000), 50);
}

TEST_F(ServicesTest, FourHoursOfRealTimeReadOnTheLocalClockAcrossMidnightAndDaylightSaving) {
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");  // central Europe: +1, summer +2
    struct Case {
        const char* name;
        int64_t at;
        const char* due;
    };
    const Case cases[] = {
        {"across midnight", local_ms(2026, 12, 24, 21, 30), "2026-12-25 01:30"},
        // Clocks go forward at 02:00 on 29 March 2026: the clock reads 5 hours later.
        {"spring forward", local_ms(2026, 3, 28, 23, 30), "2026-03-29 04:30"},
        // Clocks go back at 03:00 on 25 October 2026: the clock reads 3 hours later.
        {"fall back", local_ms(2026, 10, 24, 23, 30), "2026-10-25 02:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir + "/notifications.jsonl");
        now_ms = c.at;
        start();
        h->step();
        ASSERT_EQ(Notifications::pending().size(), 1u);
        const WallClock::TimePoint due = Notifications::pending()[0].notification.fire_time;
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(due - WallClock::from_ms(c.at)),
                  4h)
            << "4 hours of real time";
        EXPECT_EQ(WallClock::format_local(due), std::string(c.due) + ":00");
        stop();
    }
}

TEST_F(ServicesTest, AReminderThatFallsDueWhileTheGameRunsShowsAToast) {
    start();
    h->step();
    stop();
    // The next start comes 4 hours less 2 seconds later: the first reminder is due in 2 s.
    now_ms += 4 * 3'600'000 - 2'000;
    start();
    h->step();
    EXPECT_FALSE(Toast::visible());
    h->step_seconds(2.1);
    EXPECT_TRUE(Toast::visible());
    EXPECT_EQ(Toast::shown_title(), "Kestrovan!");
    EXPECT_EQ(Toast::shown_text(),
              "New York in under threat from city-wide and Super Heroes can stop it!");
    EXPECT_EQ(Notifications::pending().size(), 1u) << "this start's own reminder stays";
    // It stays a few seconds, also across a scene change, then goes.
    ASSERT_TRUE(h->load_scene("Loading"));
    h->step();
    EXPECT_TRUE(Toast::visible());
    h->step_seconds(Toast::kShowSeconds + 0.5);
    EXPECT_FALSE(Toast::visible());
    EXPECT_EQ(error_count(), 0);
}

TEST_F(ServicesTest, RemindersDueWhileTheGameWasClosedShowInOneToastAtTheNextStart) {
    for (int run = 0; run < 3; ++run) {
        start();
        h->step();
        stop();
        now_ms += 60'000;
    }
    now_ms += 5 * 3'600'000;
    start();
    h->step(2);
    EXPECT_TRUE(Toast::visible());
    EXPECT_EQ(Toast::shown_title(), "Kestrovan! (3)");
    EXPECT_EQ(Notifications::pending().size(), 1u);
}

TEST_F(ServicesTest, ACutOffNotificationsFileGetsOneErrorLineAndTheGameRunsOn) {
    start();
    h->step();
    stop();
    std::string text;
    {
        std::ifstream in(dir + "/notifications.jsonl");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    write("notifications.jsonl", text.substr(0, text.size() - 40));
    start();
    h->step(5);
    EXPECT_EQ(error_count(), 1);
    EXPECT_EQ(Notifications::pending().size(), 1u) << "this start schedules its own";
}
