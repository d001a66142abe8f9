// Local notifications: kept in the data folder across runs, shown once due (also those that fell
// due while the app was closed, all at once), and a cut-off file that loses no other reminder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/WallClock.h"
#include "platform/notify/Notifications.h"
#include "support/ErrorLines.h"
#include "support/PerTestDir.h"

using namespace kv;

using namespace std::chrono_literals;

// Replaces the clock and the presenter, so tests move time by changing `now` and read what was
// shown from `shown`. Opening is left to each test, because several of them need to control when
// it happens.
class NotificationsTest : public ::testing::Test {
protected:
    std::string dir;
    WallClock::TimePoint now = WallClock::from_ms(1798000000000);
    // One entry per presenter call, each holding the batch shown by that call. shown.size() thus
    // counts presentations, not notifications.
    std::vector<std::vector<PendingNotification>> shown;

    void SetUp() override {
        dir = per_test_dir("kv-notify");
        WallClock::set_source([this] { return now; });
        Notifications::set_presenter(
            [this](const std::vector<PendingNotification>& due) { shown.push_back(due); });
    }
    void TearDown() override {
        // Closes while the clock and presenter are still in place. Both lambdas capture this
        // fixture, so they have to be taken out before it is destroyed, and the folder goes last,
        // once nothing has it open.
        Notifications::close();
        Notifications::set_presenter(nullptr);
        WallClock::set_source(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Stands in for quitting and starting the app again on the same folder.
    void reopen() {
        Notifications::close();
        Notifications::open(dir);
    }
    // The delay counts from the fixture's current `now`, not from the real time. Returns the
    // notification's id, or 0 if it was refused, as happens when register_channel was not called
    // first.
    int64_t schedule(const std::string& title, std::chrono::minutes in) {
        LocalNotification n;
        n.title = title;
        n.text = title + " text";
        n.small_icon = "icon_small";
        n.large_icon = "icon_large";
        n.fire_time = now + in;
        return Notifications::send(n, "channel_id");
    }
    void register_channel() { Notifications::register_channel({"channel_id", "Default", "d", 4}); }
};

TEST_F(NotificationsTest, PendingNotificationsAndChannelsOutliveTheApp) {
    Notifications::open(dir);
    register_channel();
    schedule("later", 240min);
    // Scheduled second but due first, so finding it at index 0 below shows that pending is ordered
    // by fire time and not by order of sending.
    schedule("sooner", 60min);
    reopen();
    const auto p = Notifications::pending();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].notification.title, "sooner");
    EXPECT_EQ(p[1].notification.title, "later");
    EXPECT_EQ(p[1].notification.fire_time, now + 240min);
    EXPECT_EQ(p[1].notification.large_icon, "icon_large");
    // The channel was registered before the restart and not again after it, so it must have been
    // read back from the folder.
    ASSERT_EQ(Notifications::channels().size(), 1u);
    EXPECT_EQ(Notifications::channels()[0].importance, 4);
    EXPECT_NE(p[0].id, p[1].id);
}

TEST_F(NotificationsTest, ANotificationShowsOnceWhenItFallsDueAndIsThenGone) {
    Notifications::open(dir);
    register_channel();
    schedule("r", 240min);
    now += 239min;
    Notifications::poll();
    EXPECT_TRUE(shown.empty());
    // Now exactly 240 minutes have passed. A notification is due at its fire time itself, not just
    // after it.
    now += 1min;
    Notifications::poll();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0][0].notification.title, "r");
    // A second poll at the same moment must add no presentation.
    Notifications::poll();
    EXPECT_EQ(shown.size(), 1u);
    reopen();
    EXPECT_TRUE(Notifications::pending().empty()) << "shown ones are not shown again next start";
}

TEST_F(NotificationsTest, ThoseDueWhileTheAppWasClosedShowTogetherAtTheNextStart) {
    Notifications::open(dir);
    register_channel();
    schedule("a", 240min);
    schedule("b", 241min);
    schedule("c", 600min);
    Notifications::close();
    // 5 hours are 300 minutes: past the 240 and 241 of the first two, short of the 600 of the
    // third, which therefore stays pending.
    now += 5h;
    Notifications::open(dir);
    Notifications::poll();
    // One presenter call carries both, instead of one call for each.
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].size(), 2u);
    EXPECT_EQ(Notifications::pending().size(), 1u);
}

// summary works on the list it is given, so nothing is opened or scheduled here.
TEST_F(NotificationsTest, OneToastSaysWhatSeveralDueNotificationsSay) {
    auto make = [](const std::string& title, const std::string& text) {
        PendingNotification p;
        p.notification.title = title;
        p.notification.text = text;
        return p;
    };
    EXPECT_EQ(Notifications::summary({make("Kestrovan!", "Come back")}),
              std::make_pair(std::string("Kestrovan!"), std::string("Come back")));
    // Identical notifications fold into one text, with their number added to the title.
    EXPECT_EQ(
        Notifications::summary({make("Kestrovan!", "Come back"), make("Kestrovan!", "Come back")}),
        std::make_pair(std::string("Kestrovan! (2)"), std::string("Come back")));
    // With differing ones the title gives the total and the body lists the first three, so five
    // leave 5 - 3 = 2 for the last line.
    const auto mixed = Notifications::summary(
        {make("A", "1"), make("B", "2"), make("C", "3"), make("D", "4"), make("E", "5")});
    EXPECT_EQ(mixed.first, "5 reminders");
    EXPECT_EQ(mixed.second, "A: 1\nB: 2\nC: 3\nand 2 more");
}

TEST_F(NotificationsTest, ACutOffFileGetsOneErrorLineAndKeepsEveryWholeReminder) {
    Notifications::open(dir);
    register_channel();
    schedule("first", 60min);
    schedule("second", 120min);
    Notifications::close();
    const std::string path = dir + "/notifications.jsonl";
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cut inside the last line, then add a line of garbage.
    {
        std::ofstream out(path, std::ios::trunc);
        // Dropping the last 25 characters cuts into the record of "second". The newline then ends
        // that stump, so the garbage is a line of its own and the file holds two bad lines after
        // the whole ones.
        out << text.substr(0, text.size() - 25) << "\n\x01\x02garbage\n";
    }
    ErrorLines errors;
    Notifications::open(dir);
    // One error line for the file, although two of its lines are unreadable.
    EXPECT_EQ(errors.lines.size(), 1u);
    ASSERT_EQ(Notifications::pending().size(), 1u);
    EXPECT_EQ(Notifications::pending()[0].notification.title, "first");
    // The file was mended: the next start says nothing.
    reopen();
    // `errors` has been collecting since before the first open, so a count still at 1 means this
    // start added none.
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(Notifications::pending().size(), 1u);
    EXPECT_GT(schedule("third", 10min), Notifications::pending().back().id - 10);
}

TEST_F(NotificationsTest, ANotificationOnAnUnregisteredChannelIsRefusedWithOneErrorLine) {
    Notifications::open(dir);
    ErrorLines errors;
    // No channel was registered in this new folder, so the send returns 0 in place of an id and
    // leaves nothing pending.
    EXPECT_EQ(schedule("x", 1min), 0);
    EXPECT_TRUE(Notifications::pending().empty());
    EXPECT_EQ(errors.lines.size(), 1u);
}
