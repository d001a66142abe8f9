#pragma once
// DesktopNotifier: hands a notification to the desktop's notification server
// (org.freedesktop.Notifications on the session bus) through GDBus, on a thread of the current
// world's so a slow bus never holds up a frame; the world joins it when it goes. With no session
// bus or no server there, nothing is sent and nothing is logged: the in-game toast is enough.
#include <string>

namespace kv {

class DesktopNotifier {
public:
    /// Queues one notification (icon: a sprite name under assets/sprites, may be empty).
    static void send(const std::string& title, const std::string& body, const std::string& icon);
    /// Waits until everything queued was handled (tests).
    static void flush();
    /// Stops the current world's thread after what is queued.
    static void stop();
    /// Notifications the server accepted since start (tests).
    static int delivered_count();
};

}  // namespace kv
