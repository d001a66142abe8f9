/*
 * Callers append jobs to a mutex-guarded queue, and a thread belonging to the world takes them off
 * and makes the blocking D-Bus calls outside the lock. The first send starts that thread, and it
 * keeps one bus connection for as long as it runs. A single condition variable serves both
 * directions: it wakes the thread for a new job or a stop, and wakes flush when a job is done.
 * Calls into GIO go through the function table that gio() fills at run time.
 */
#include "platform/notify/DesktopNotifier.h"

#include <gio/gio.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/core/Assets.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/World.h"

namespace kv {

namespace {
struct Job {
    std::string title, body, icon_path;
};

// Applies to each of the two calls a job makes, so a server that stops answering can hold one job
// for about 4000 ms: 2000 for the presence check and 2000 for Notify.
constexpr int kTimeoutMs = 2000;

// The current world's notifier: its queue and the thread that empties it. The thread is the
// world's: it stops after what is queued and is joined when the world goes.
struct Notifier {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Job> jobs;
    std::thread thread;
    bool stop = false;
    // Set from the moment a job leaves the queue until its outcome is counted, because an empty
    // queue alone does not mean the last job is finished.
    bool busy = false;
    int delivered = 0;

    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;
    ~Notifier() { finish(); }

    void run();
    // Joins with the mutex released, since run() needs it to take the remaining jobs and would
    // deadlock otherwise. Without a running thread it returns at once, so an explicit stop
    // followed by the destructor is harmless. Clearing stop afterwards lets a later send start a
    // new thread.
    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!thread.joinable()) return;
            stop = true;
        }
        cv.notify_all();
        thread.join();
        std::lock_guard<std::mutex> lock(mutex);
        stop = false;
    }
};
Notifier& notifier() {
    return World::current_state<Notifier>();
}

// GIO and the libraries behind it are opened by the notifier's thread on its first job, not at
// process start: most runs never notify, and linking them cost every start a few ms of binding.
struct Gio {
    GDBusConnection* (*bus_get_sync)(GBusType, GCancellable*, GError**) = nullptr;
    GVariant* (*call_sync)(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar*, GVariant*, const GVariantType*, GDBusCallFlags, gint,
                           GCancellable*, GError**) = nullptr;
    GVariant* (*variant_new)(const gchar*, ...) = nullptr;
    void (*variant_get)(GVariant*, const gchar*, ...) = nullptr;
    void (*variant_unref)(GVariant*) = nullptr;
    void (*builder_init)(GVariantBuilder*, const GVariantType*) = nullptr;
    void (*object_unref)(gpointer) = nullptr;
    bool ok = false;
};

// The function-local static loads the library once per process, even if the threads of several
// worlds arrive here together.
const Gio& gio() {
    static const Gio lib = [] {
        Gio g;
        SharedLibrary so = SharedLibrary::open("libgio-2.0.so.0");
        so
            .bind("g_bus_get_sync", g.bus_get_sync)
            .bind("g_dbus_connection_call_sync", g.call_sync)
            .bind("g_variant_new", g.variant_new)
            .bind("g_variant_get", g.variant_get)
            .bind("g_variant_unref", g.variant_unref)
            .bind("g_variant_builder_init", g.builder_init)
            .bind("g_object_unref", g.object_unref);
        g.ok = so.ok();
        return g;
    }();
    return lib;
}

// A type string as GVariantType, as G_VARIANT_TYPE does without its check.
const GVariantType* vtype(const char* s) {
    return reinterpret_cast<const GVariantType*>(s);
}

// Only a bus that is really there: GLib would otherwise try to start one (autolaunch).
bool session_bus_configured() {
    const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (addr && *addr) return true;
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return run && *run && std::filesystem::exists(std::string(run) + "/bus", ec);
}

// The bus answers NameHasOwner itself without starting a server, whereas a Notify call with no
// flags set may activate one. It is asked for each job, so a server that appears or goes away
// later is noticed.
bool server_present(GDBusConnection* bus) {
    const Gio& g = gio();
    // The call consumes the floating argument tuple, so only the reply has to be released.
    GVariant* r = g.call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g.variant_new("(s)", "org.freedesktop.Notifications"), vtype("(b)"),
        G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr);
    if (!r) return false;
    // The "(b)" format writes a gboolean, which is an int; a C++ bool here would be overrun.
    gboolean has = FALSE;
    g.variant_get(r, "(b)", &has);
    g.variant_unref(r);
    return has;
}

bool notify(GDBusConnection* bus, const Job& job) {
    const Gio& g = gio();
    GVariantBuilder actions;
    g.builder_init(&actions, vtype("as"));
    GVariantBuilder hints;
    g.builder_init(&hints, vtype("a{sv}"));
    // The variadic arguments must match the format string exactly in type and order. Passing the
    // two builders ends them, giving an empty action list and an empty hint table, so they need no
    // clearing.
    GVariant* r = g.call_sync(
        bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g.variant_new("(susssasa{sv}i)", "Kestrovan", 0u, job.icon_path.c_str(),
                      job.title.c_str(), job.body.c_str(), &actions, &hints, -1),
        vtype("(u)"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr);
    if (!r) return false;
    g.variant_unref(r);
    return true;
}

void Notifier::run() {
    GDBusConnection* bus = nullptr;
    bool tried = false;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [this] { return stop || !jobs.empty(); });
            // With an empty queue the wait can only have ended for a stop, so jobs queued before
            // the stop are still handled first.
            if (jobs.empty()) break;
            job = std::move(jobs.front());
            jobs.pop_front();
            // Set under the same lock as the pop, or flush could see an empty queue and an idle
            // thread in between.
            busy = true;
        }
        // The connection is tried once per thread. If it fails, bus stays null and later jobs are
        // dropped quietly until a stop and a new send start another thread.
        if (!tried) {
            tried = true;
            if (session_bus_configured() && gio().ok)
                bus = gio().bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        }
        const bool ok = bus && server_present(bus) && notify(bus, job);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (ok) ++delivered;
            busy = false;
        }
        // Signalled after failed jobs too, otherwise flush would wait forever when no server is
        // there.
        cv.notify_all();
    }
    if (bus) gio().object_unref(bus);
}
}  // namespace

void DesktopNotifier::send(const std::string& title, const std::string& body,
                           const std::string& icon) {
    std::string icon_path;
    if (!icon.empty())
        if (auto p = Assets::path("sprites/" + icon + ".png")) icon_path = p.value();
    Notifier& n = notifier();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.jobs.push_back({title, body, icon_path});
    // The new thread blocks on the mutex until send returns. Its reference to the notifier stays
    // valid because the destructor joins it.
    if (!n.thread.joinable()) {
        n.stop = false;
        n.thread = std::thread([&n] { n.run(); });
    }
    n.cv.notify_all();
}

void DesktopNotifier::flush() {
    Notifier& n = notifier();
    std::unique_lock<std::mutex> lock(n.mutex);
    n.cv.wait(lock, [&n] { return n.jobs.empty() && !n.busy; });
}

void DesktopNotifier::stop() {
    notifier().finish();
}

int DesktopNotifier::delivered_count() {
    Notifier& n = notifier();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.delivered;
}

}  // namespace kv
