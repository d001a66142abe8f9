// The desktop path: a notification reaches org.freedesktop.Notifications on the session bus
// through GDBus. The bus is a private one from dbus-run-session, the server a fake in this test.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/notify/DesktopNotifier.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {
// Tells the two processes apart. The outer test sets it for the copy of this program it starts on
// the private bus; the tests here look at it to decide whether to run or skip.
const char* kInsideEnv = "KV_TEST_INSIDE_SESSION_BUS";

// A notification server that records what it was sent.
class FakeNotificationServer {
public:
    // Guards the recorded strings and the counter, which on_call writes on the server's thread
    // while the test reads them on its own.
    std::mutex mutex;
    std::string summary, body, app_name;
    int calls = 0;

    // Connects, registers the object, claims the name and starts the loop thread, in that order.
    // On a false return the thread was not started, and the destructor releases whatever had been
    // created by then.
    bool start() {
        ctx_ = g_main_context_new();
        loop_ = g_main_loop_new(ctx_, FALSE);
        const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!addr) return false;
        // Opens a connection of its own instead of the process-wide shared one, so the server is a
        // separate client on the bus. The message-bus flag makes GDBus introduce itself to the
        // daemon, without which the name request below would be refused.
        conn_ = g_dbus_connection_new_for_address_sync(
            addr,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!conn_) return false;
        // The argument types must agree with the format string in on_call, and the out type with
        // its reply. GDBus checks incoming calls against this description before passing them on.
        static const char* xml =
            "<node><interface name='org.freedesktop.Notifications'>"
            "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='as' direction='in'/>"
            "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
            "<arg type='u' direction='out'/></method></interface></node>";
        node_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        static const GDBusInterfaceVTable vtable = {
            &FakeNotificationServer::on_call, nullptr, nullptr, {}};
        // GDBus delivers an object's calls in the context that is thread-default at registration.
        // Pushing ctx_ here sends them to the loop thread; otherwise they would wait in the
        // default context, which this test does not run.
        g_main_context_push_thread_default(ctx_);
        g_dbus_connection_register_object(conn_, "/org/freedesktop/Notifications",
                                          node_->interfaces[0], &vtable, this, nullptr, nullptr);
        g_main_context_pop_thread_default(ctx_);
        // The name is claimed after the object is registered, so a client that sees the name also
        // finds the object behind it.
        GVariant* r = g_dbus_connection_call_sync(
            conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (!r) return false;
        g_variant_unref(r);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(ctx_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(ctx_);
        });
        return true;
    }
    ~FakeNotificationServer() {
        // The thread must be stopped and joined before anything is released, because it is still
        // using the loop, the context and the connection. It is joinable only if start got to its
        // end.
        if (thread_.joinable()) {
            g_main_loop_quit(loop_);
            thread_.join();
        }
        if (conn_) g_object_unref(conn_);
        if (node_) g_dbus_node_info_unref(node_);
        if (loop_) g_main_loop_unref(loop_);
        if (ctx_) g_main_context_unref(ctx_);
    }

private:
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* params, GDBusMethodInvocation* inv,
                        gpointer self_ptr) {
        auto* self = static_cast<FakeNotificationServer*>(self_ptr);
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        // The &s strings point into params and are not owned here, so they are copied into
        // std::string below. The null pointers skip the actions, hints and timeout.
        g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                      nullptr, nullptr, nullptr);
        {
            // The lock ends before the reply goes out, and the record is complete by then, so a
            // sender that has its reply can rely on the call being counted.
            std::lock_guard<std::mutex> lock(self->mutex);
            self->app_name = app;
            self->summary = summary;
            self->body = body;
            ++self->calls;
        }
        g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", 7u));
    }

    GMainContext* ctx_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* conn_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    std::thread thread_;
};
}  // namespace

// Runs inside dbus-run-session (started by the test below); skipped on its own.
TEST(DesktopNotify, InsideASessionBusOnlyAServerThereGetsTheNotification) {
    if (!std::getenv(kInsideEnv)) GTEST_SKIP() << "runs inside the session-bus test below";
    ErrorLines errors;
    // Later checks compare with this starting value, not with a fixed number.
    const int before = DesktopNotifier::delivered_count();
    // A bus but no server yet: nothing sent, nothing said.
    DesktopNotifier::send("Kestrovan!", "nobody listens", "icon_small");
    DesktopNotifier::flush();
    EXPECT_EQ(DesktopNotifier::delivered_count(), before);

    // Started after the first send on purpose: the second one must get through, so finding no
    // server once must not be remembered as final.
    FakeNotificationServer server;
    ASSERT_TRUE(server.start());
    DesktopNotifier::send("Kestrovan!", "Come back and play", "icon_small");
    DesktopNotifier::flush();
    EXPECT_EQ(DesktopNotifier::delivered_count(), before + 1);
    {
        // The server's thread is still running, so even reading needs the lock.
        std::lock_guard<std::mutex> lock(server.mutex);
        EXPECT_EQ(server.calls, 1);
        EXPECT_EQ(server.summary, "Kestrovan!");
        EXPECT_EQ(server.body, "Come back and play");
        EXPECT_EQ(server.app_name, "Kestrovan");
    }
    // Stops before the error lines are read, so that anything logged while shutting down counts
    // too, and while the server still exists.
    DesktopNotifier::stop();
    EXPECT_TRUE(errors.lines.empty());
}

TEST(DesktopNotify, ReachesAFakeServerOnAPrivateSessionBus) {
    if (std::getenv(kInsideEnv)) GTEST_SKIP();
    if (std::system("command -v dbus-run-session >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dbus-run-session is not installed";
    char exe[4096] = {};
    // readlink adds no terminator. The zeroed buffer and the length of one less than its size
    // leave a zero at the end.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    // The process id keeps runs going on side by side from writing to the same file.
    const std::string out = "/tmp/kv-desktop-notify-" + std::to_string(getpid()) + ".txt";
    // Starts this same program again, limited to the one inside test. The variable passes through
    // dbus-run-session to the copy, and the quotes allow for spaces in the program's path.
    const std::string cmd = std::string("env ") + kInsideEnv + "=1 dbus-run-session -- '" + exe +
                            "' --gtest_filter=DesktopNotify.InsideASessionBus* >" + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::remove(out.c_str());
    // std::system returns a wait status, not an exit code, hence the macros. A zero exit is not
    // proof enough, since a skipped test also gives one; the next check covers that.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text;
    // It must have run, not skipped.
    EXPECT_NE(text.find("[       OK ] DesktopNotify.InsideASessionBus"), std::string::npos) << text;
}

TEST(DesktopNotify, WithNoSessionBusNothingIsSentAndNothingIsSaid) {
    if (std::getenv(kInsideEnv)) GTEST_SKIP();
    // The sender decides once per run whether a bus is there; this process has not sent yet.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With the address unset, GDBus may still look for a bus socket in the runtime directory, so
    // that is pointed at a folder that does not exist. Both changes last for the rest of the
    // process.
    setenv("XDG_RUNTIME_DIR", "/nonexistent-kv-test", 1);
    ErrorLines errors;
    DesktopNotifier::send("Kestrovan!", "no bus", "");
    DesktopNotifier::flush();
    DesktopNotifier::stop();
    // An absolute zero is right here: the test that delivers something skips itself in this
    // process.
    EXPECT_EQ(DesktopNotifier::delivered_count(), 0);
    EXPECT_TRUE(errors.lines.empty());
}
