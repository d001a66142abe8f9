#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "platform/app/FrameLoop.h"
#include "platform/app/OnlineServices.h"
#include "platform/backend/Analytics.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Messaging.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/notify/Notifications.h"
#include "support/PerTestDir.h"

using namespace kv;

namespace {
// What a run's back end and reminders hold, as one world reads it.
struct Probe {
    const char* what;
    std::function<std::string()> read;
};

const Probe kProbes[] = {
    {"the back end's data folder", [] { return Backend::data_dir(); }},
    {"the analytics file", [] { return Analytics::file_path(); }},
    {"the inbox", [] { return Messaging::inbox_path(); }},
    {"message handlers", [] { return std::to_string(Messaging::message_handler_count()); }},
    {"a remote value", [] { return RemoteConfig::get_value("greeting").string_value(); }},
    {"the reminders' file", [] { return Notifications::file_path(); }},
    {"reminders pending", [] { return std::to_string(Notifications::pending().size()); }},
};

// Opens the services of one run in `w` over `dir` and leaves a mark of that run in each.
void open_run(World& w, FrameLoop& loop, const std::string& dir, const std::string& greeting,
              bool subscribe, int& shown) {
    w.make_current();
    open_online_services(loop, dir);
    if (subscribe) Messaging::on_message_received([](const RemoteMessage&) {});
    RemoteConfig::set_defaults({{"greeting", greeting}});
    Notifications::register_channel({"daily", "Daily", "", 3});
    if (subscribe)
        Notifications::send({"Come back", "a race waits", "", "", WallClock::now()}, "daily");
    Notifications::set_presenter([&shown](const auto& due) { shown += int(due.size()); });
}
}  // namespace

// Two runs in one process, each in its own world, open the back end and the reminders over their
// own data folders: neither sees, delivers nor closes what the other opened.
TEST(OnlineServices, EachWorldKeepsItsOwnBackEndAndReminders) {
    const std::string root = per_test_dir("kv-online");
    const std::string dir_a = root + "/a", dir_b = root + "/b";
    std::filesystem::create_directories(dir_a);
    std::filesystem::create_directories(dir_b);
    int shown_a = 0, shown_b = 0;
    {
        World a;
        FrameLoop loop_a(a);
        open_run(a, loop_a, dir_a, "from a", true, shown_a);
        World b;
        FrameLoop loop_b(b);
        open_run(b, loop_b, dir_b, "from b", false, shown_b);

        std::string expected_a[] = {dir_a,
                                    dir_a + "/analytics.jsonl",
                                    dir_a + "/inbox.jsonl",
                                    "1",
                                    "from a",
                                    dir_a + "/notifications.jsonl",
                                    "1"};
        const std::string expected_b[] = {dir_b,
                                          dir_b + "/analytics.jsonl",
                                          dir_b + "/inbox.jsonl",
                                          "0",
                                          "from b",
                                          dir_b + "/notifications.jsonl",
                                          "0"};
        auto expect_run = [](World& w, const std::string* expected, const char* when) {
            w.make_current();
            for (size_t i = 0; i < std::size(kProbes); ++i)
                EXPECT_EQ(kProbes[i].read(), expected[i]) << kProbes[i].what << ", " << when;
        };
        expect_run(b, expected_b, "in b");
        expect_run(a, expected_a, "in a");

        // Only a's reminder is due, and only a's presenter shows it.
        b.make_current();
        Notifications::poll();
        a.make_current();
        Notifications::poll();
        EXPECT_EQ(shown_a, 1);
        EXPECT_EQ(shown_b, 0);

        // b's run ends; a's keeps everything it opened.
        b.make_current();
        close_online_services();
        expected_a[6] = "0";  // shown above
        expect_run(a, expected_a, "in a after b closed");
        close_online_services();
    }
    std::filesystem::remove_all(root);
}
