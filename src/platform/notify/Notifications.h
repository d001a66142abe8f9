#pragma once
// Notifications: local reminders that outlive the app. Channels and pending notifications are
// kept in notifications.jsonl in the data folder, each at an absolute fire time (Unix time, so a
// change of the local clock's offset, such as daylight saving, does not move it). Once one is
// due, poll() shows it: as an in-game toast, and also on the desktop's notification server when
// one is on the session bus. Those that fell due while the app was closed show at the next start;
// several due at once show together.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/WallClock.h"

namespace kv {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 0 none .. 4 high
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string small_icon;  // sprite names under assets/sprites ("icon_small")
    std::string large_icon;
    WallClock::TimePoint fire_time{};
};

struct PendingNotification {
    int64_t id = 0;
    std::string channel;
    LocalNotification notification;
};

class Notifications {
public:
    using Presenter = std::function<void(const std::vector<PendingNotification>& due)>;

    /// Opens the store in a data folder; a damaged file gets one error line and keeps its
    /// readable entries.
    static void open(const std::string& data_dir);
    /// Stops the desktop sender (waits for it) and forgets the state.
    static void close();
    /// Registers a channel, or updates the one with the same id.
    static void register_channel(const NotificationChannel& channel);
    /// Schedules a notification on a registered channel; returns its id (0 if refused).
    static int64_t send(const LocalNotification& n, const std::string& channel_id);
    /// Every notification not shown yet, soonest first.
    static std::vector<PendingNotification> pending();
    static std::vector<NotificationChannel> channels();
    /// Main thread, once per frame: shows every notification that is due.
    static void poll();
    /// Replaces how due notifications are shown (tests); empty: toast and desktop.
    static void set_presenter(Presenter p);
    /// The store file of the open data folder.
    static std::string file_path();

    /// The title and text of one toast that shows all of `due` at once.
    static std::pair<std::string, std::string> summary(const std::vector<PendingNotification>& due);
};

}  // namespace kv
