/*
 * Opening chooses the wall clock's source, opens both services and adds one input hook, which
 * moves the clock before the polls so that they run at the new time.
 */
#include "platform/app/OnlineServices.h"

#include "platform/app/FrameLoop.h"
#include "platform/backend/Backend.h"
#include "platform/core/Settings.h"
#include "platform/core/WallClock.h"
#include "platform/notify/Notifications.h"

namespace kv {

void open_online_services(FrameLoop& loop, const std::string& data_dir) {
    const int64_t start = Settings::get<int64_t>("clock.start_unix_ms", 0);
    if (start > 0)
        WallClock::start_at(start);
    else
        WallClock::set_source(nullptr);
    Backend::open(data_dir);
    Notifications::open(data_dir);
    loop.add_hook(FramePhase::input, [](float dt) {
        WallClock::advance(dt);  // real frame lengths: a pause (an ad) does not stop the clock
        Backend::poll();
        Notifications::poll();
    });
}

void close_online_services() {
    // Closed in the reverse order of opening.
    Notifications::close();
    Backend::close();
}

}  // namespace kv
