/*
 * Holds the world's reminders in memory, sorted by fire time, and writes them to disk whenever one
 * is added or delivered. A reminder needs a channel that was loaded or registered before it is
 * sent, and opening a folder first clears what was held, so open comes before both. Polling
 * removes everything due and shows it as one combined message, through the presenter if one is set
 * or else as a toast and a desktop notification.
 */
#include "platform/notify/Notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/notify/NotificationStore.h"
#include "platform/notify/Toast.h"

namespace kv {

namespace {
// The current world's reminders: their file, what it holds, and who shows them.
struct Reminders {
    // Empty means memory only: everything works, but save() writes nothing.
    std::string path;
    NotificationFile file;
    // Survives close() and open(), unlike the other fields.
    Notifications::Presenter presenter;
    bool write_reported = false;
};
Reminders& reminders() {
    return World::current_state<Reminders>();
}

// A failed write leaves the list in memory as it was, so the next change tries again with the full
// contents. The error is logged once until close() resets the flag.
void save() {
    Reminders& r = reminders();
    if (r.path.empty()) return;
    if (NotificationStore::save(r.path, r.file)) return;
    if (!r.write_reported)
        Log::errorf("{}: cannot write the pending notifications; they last only this run", r.path);
    r.write_reported = true;
}

// The trace holds no wall-clock time, so two replays of a run write the same lines.
int64_t due_in_seconds(WallClock::TimePoint t) {
    return std::llround(std::chrono::duration<double>(t - WallClock::now()).count());
}

// poll() relies on this order: it looks only at the front to decide whether anything is due. The
// stable sort keeps reminders with equal times in the order they were sent.
void sort_pending() {
    NotificationFile& file = reminders().file;
    std::stable_sort(file.pending.begin(), file.pending.end(),
                     [](const PendingNotification& a, const PendingNotification& b) {
                         return a.notification.fire_time < b.notification.fire_time;
                     });
}

// The list must not be empty, since front() is read. Both icons come from the earliest reminder,
// even when several are merged.
void present(const std::vector<PendingNotification>& due) {
    auto [title, text] = Notifications::summary(due);
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& p : due) ids.push_back(p.id);
    Trace::event("notification_delivered",
                 {{"count", due.size()}, {"title", title}, {"text", text}, {"ids", ids}});
    Toast::show(title, text, due.front().notification.large_icon);
    DesktopNotifier::send(title, text, due.front().notification.small_icon);
}
}  // namespace

void Notifications::open(const std::string& data_dir) {
    close();
    Reminders& r = reminders();
    r.path = data_dir.empty() ? "" : data_dir + "/notifications.jsonl";
    if (r.path.empty()) return;
    r.file = NotificationStore::load(r.path);
    if (r.file.damaged_lines > 0) {
        Log::errorf(
            "{}: {} damaged line(s) (a cut-off file?) were skipped; the other reminders "
            "are kept",
            r.path, r.file.damaged_lines);
        // Rewriting without the damaged lines keeps the next open from reporting them again.
        save();
    }
    sort_pending();
}

void Notifications::close() {
    // Waits for desktop notifications already queued before the state is cleared.
    DesktopNotifier::stop();
    Reminders& r = reminders();
    r.path.clear();
    r.file = NotificationFile{};
    r.write_reported = false;
}

void Notifications::register_channel(const NotificationChannel& channel) {
    NotificationFile& file = reminders().file;
    auto it = std::find_if(file.channels.begin(), file.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Replacing in place lets a game register its channels at every start without piling up
    // duplicates.
    if (it != file.channels.end())
        *it = channel;
    else
        file.channels.push_back(channel);
    save();
}

int64_t Notifications::send(const LocalNotification& n, const std::string& channel_id) {
    NotificationFile& file = reminders().file;
    const bool known =
        std::any_of(file.channels.begin(), file.channels.end(),
                    [&](const NotificationChannel& c) { return c.id == channel_id; });
    if (!known) {
        Log::errorf(
            "notification \"{}\" names the channel \"{}\", which is not registered; it "
            "was not scheduled",
            n.title, channel_id);
        // Ids are handed out from 1 upwards, so 0 can only mean failure.
        return 0;
    }
    PendingNotification p{file.next_id++, channel_id, n};
    file.pending.push_back(p);
    sort_pending();
    save();
    Trace::event("notification_scheduled", {{"id", p.id},
                                            {"channel", channel_id},
                                            {"title", n.title},
                                            {"due_in_seconds", due_in_seconds(n.fire_time)}});
    return p.id;
}

std::vector<PendingNotification> Notifications::pending() {
    return reminders().file.pending;
}

std::vector<NotificationChannel> Notifications::channels() {
    return reminders().file.channels;
}

std::string Notifications::file_path() {
    return reminders().path;
}

void Notifications::set_presenter(Presenter p) {
    reminders().presenter = std::move(p);
}

void Notifications::poll() {
    Reminders& r = reminders();
    if (r.file.pending.empty()) return;
    const WallClock::TimePoint now = WallClock::now();
    // The usual exit while reminders wait: with the list sorted, a front in the future means
    // nothing is due.
    if (r.file.pending.front().notification.fire_time > now) return;
    std::vector<PendingNotification> due;
    // Finds the first reminder later than now; one exactly at now is due. With fire times 10, 20
    // and 30 and now at 20, split points at 30 and two are taken.
    auto split =
        std::find_if(r.file.pending.begin(), r.file.pending.end(),
                     [&](const PendingNotification& p) { return p.notification.fire_time > now; });
    due.assign(r.file.pending.begin(), split);
    r.file.pending.erase(r.file.pending.begin(), split);
    // Written before showing: a crash while showing loses a toast, never repeats one forever.
    save();
    // The due reminders are a separate copy already removed from the list, so a presenter may
    // schedule new ones without disturbing what it was given.
    if (r.presenter)
        r.presenter(due);
    else
        present(due);
}

std::pair<std::string, std::string> Notifications::summary(
    const std::vector<PendingNotification>& due) {
    if (due.empty()) return {"", ""};
    if (due.size() == 1) return {due[0].notification.title, due[0].notification.text};
    const std::string& first = due[0].notification.title;
    const bool same_title = std::all_of(due.begin(), due.end(), [&](const PendingNotification& p) {
        return p.notification.title == first;
    });
    // Three reminders all titled "Rest" become "Rest (3)"; with differing titles the heading is "3
    // reminders" and each line carries its own title.
    std::string title = same_title ? fmt::format("{} ({})", first, due.size())
                                   : fmt::format("{} reminders", due.size());
    // Identical texts are said once; different ones each on a line, at most three.
    std::vector<std::string> lines;
    for (const auto& p : due) {
        std::string line =
            same_title ? p.notification.text : p.notification.title + ": " + p.notification.text;
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    std::string text;
    const size_t shown = std::min<size_t>(lines.size(), 3);
    for (size_t i = 0; i < shown; ++i) text += (i ? "\n" : "") + lines[i];
    // Counts distinct lines, not reminders: six reminders of which two read the same give five
    // lines, so three are shown, followed by "and 2 more".
    if (lines.size() > shown) text += fmt::format("\nand {} more", lines.size() - shown);
    return {title, text};
}

}  // namespace kv
