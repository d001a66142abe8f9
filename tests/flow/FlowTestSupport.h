#pragma once
// Helpers of the flow tests: pressing UI elements by their screen rectangles, as a player would,
// and collecting log lines.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"
#include "support/SceneHarness.h"

/// Presses and releases the pointer at the middle of an object's screen rectangle.
inline bool press_on(SceneHarness& h, const std::string& id) {
    GameObject* go = h.object(id);
    if (!go) return false;
    const UiBox r = UiSystem::screen_rect(go);
    if (r.empty()) return false;
    const Vec2 c = r.center();
    h.pointer(c.x, c.y, true);
    h.step();
    h.pointer(c.x, c.y, false);
    h.step();
    return true;
}

/// Records every log line while it lives.
class LogLines {
public:
    LogLines() {
        id_ = Log::add_sink([this](LogLevel level, std::string_view line) {
            (level == LogLevel::error ? errors : infos).emplace_back(line);
        });
    }
    ~LogLines() { Log::remove_sink(id_); }
    /// Information lines that start with `prefix`.
    int count_info(const std::string& prefix) const {
        int n = 0;
        for (auto& l : infos)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> infos, errors;

private:
    int id_ = 0;
};
