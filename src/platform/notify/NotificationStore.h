#pragma once
// NotificationStore: the file behind Notifications, one JSON object per line (a channel or a
// pending notification), rewritten whole through a temporary file and a rename, so a crash
// leaves either the old or the new file. A line cut short or damaged some other way is skipped:
// the other lines still load.
#include <string>
#include <vector>

#include "platform/notify/Notifications.h"

namespace kv {

struct NotificationFile {
    std::vector<NotificationChannel> channels;
    std::vector<PendingNotification> pending;
    int64_t next_id = 1;
    int damaged_lines = 0;
};

class NotificationStore {
public:
    /// Reads the file; an absent file is empty.
    static NotificationFile load(const std::string& path);
    /// Writes the file; false when it cannot be written.
    static bool save(const std::string& path, const NotificationFile& f);
};

}  // namespace kv
