/*
 * Turns a NotificationFile into lines of JSON and back, each line tagged with its kind. Loading
 * judges every line separately and counts the unusable ones, while saving replaces the real file
 * only after the whole temporary file was written. The next free id is not stored but worked out
 * from the pending notifications.
 */
#include "platform/notify/NotificationStore.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kv {

namespace {
using json = nlohmann::json;

// Leaves out untouched when the key is absent or not a string, so callers can ignore the result
// for optional fields and keep the default.
bool text(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool read_channel(const json& j, NotificationChannel& c) {
    if (!text(j, "id", c.id) || !text(j, "name", c.name)) return false;
    text(j, "description", c.description);
    auto imp = j.find("importance");
    if (imp != j.end() && imp->is_number_integer()) c.importance = imp->get<int>();
    return !c.id.empty();
}

bool read_notification(const json& j, PendingNotification& p) {
    auto id = j.find("id");
    auto fire = j.find("fire_time_ms");
    if (id == j.end() || !id->is_number_integer() || fire == j.end() || !fire->is_number_integer())
        return false;
    p.id = id->get<int64_t>();
    p.notification.fire_time = WallClock::from_ms(fire->get<int64_t>());
    LocalNotification& n = p.notification;
    if (!text(j, "channel", p.channel) || !text(j, "title", n.title) || !text(j, "text", n.text))
        return false;
    text(j, "small_icon", n.small_icon);
    text(j, "large_icon", n.large_icon);
    return true;
}
}  // namespace

NotificationFile NotificationStore::load(const std::string& path) {
    NotificationFile f;
    std::ifstream in(path, std::ios::binary);
    if (!in) return f;
    for (std::string line; std::getline(in, line);) {
        // Blank lines, including a lone carriage return, are passed over without counting as
        // damaged.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The false argument turns exceptions off: a line cut short yields a discarded value,
        // which is then counted below.
        const json j = json::parse(line, nullptr, false);
        bool ok = false;
        if (!j.is_discarded() && j.is_object()) {
            const std::string kind = j.value("kind", "");
            if (kind == "channel") {
                NotificationChannel c;
                if ((ok = read_channel(j, c))) f.channels.push_back(c);
            } else if (kind == "notification") {
                PendingNotification p;
                if ((ok = read_notification(j, p))) {
                    // Takes the highest id seen, whatever the line order: pending ids 9 and 4 give
                    // 10. With nothing pending it stays at 1.
                    f.next_id = std::max(f.next_id, p.id + 1);
                    f.pending.push_back(p);
                }
            }
        }
        // Lines of an unknown kind, or lacking a required field, land here as well.
        if (!ok) ++f.damaged_lines;
    }
    return f;
}

bool NotificationStore::save(const std::string& path, const NotificationFile& f) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        if (!out) return false;
        // dump() without an indent escapes line breaks inside strings, so a text of several lines
        // still takes one line in the file.
        for (const NotificationChannel& c : f.channels)
            out << json{{"kind", "channel"},
                        {"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", c.importance}}
                       .dump()
                << '\n';
        for (const PendingNotification& p : f.pending) {
            const LocalNotification& n = p.notification;
            out << json{{"kind", "notification"},
                        {"id", p.id},
                        {"channel", p.channel},
                        {"title", n.title},
                        {"text", n.text},
                        {"small_icon", n.small_icon},
                        {"large_icon", n.large_icon},
                        {"fire_time_ms", WallClock::to_ms(n.fire_time)}}
                       .dump()
                << '\n';
        }
        // Pushes out buffered data so that a full disk shows in the stream state before the old
        // file is replaced.
        out.flush();
        if (!out) return false;
    }
    // The stream is closed by now. The temporary file lies beside the target, which keeps the
    // rename within one folder.
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace kv
