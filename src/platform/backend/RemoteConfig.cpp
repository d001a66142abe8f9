/*
 * Keeps three sets of values: fetch fills the fetched set from a file or URL, activate copies it
 * over the activated set, and get_value looks in the activated set, then in the defaults. A file
 * is read inside fetch itself; a URL is read by a worker thread, which posts the body to the main
 * thread, where the state is changed. The fetched and activated sets are saved to a JSON file that
 * open loads again. Defaults are not saved and open drops them, so set_defaults has to follow
 * open.
 */
#include "platform/backend/RemoteConfig.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <thread>

#include "platform/backend/RemoteSource.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace kv {

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// One URL fetch and its worker. The posted reply finds its entry by id; abort is shared with the
// worker, while canceled is not touched by it.
struct Flight {
    int id = 0;
    Task<Nothing> task;
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
    bool canceled = false;
};

struct State {
    std::string file;  // remote_config.json
    std::string source;
    double timeout_seconds = 5.0;
    int64_t min_interval_ms = 0;
    json defaults = json::object();
    json fetched = json::object();
    json activated = json::object();
    bool has_fetched = false;
    int64_t fetch_time_ms = 0;
    int64_t last_attempt_ms = 0;
    // Separate from the time itself so that "no attempt yet" can be saved as null, which load
    // skips.
    bool has_attempt = false;
    LastFetchStatus last_status = LastFetchStatus::no_fetch_yet;
    FetchFailureReason last_reason = FetchFailureReason::invalid;
    int64_t throttled_end_ms = 0;
    std::list<Flight> flights;
    int next_flight = 1;
    int generation = 0;  // guards work posted by a worker across close/open
    // Work a worker posts runs only while this token lives: a new open replaces it, and it goes
    // with the state, so a reply that arrives after its world has gone finds nothing to change.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// Joins the fetches still in flight when the current world goes (an app that never closed).
struct RemoteConfigState {
    State s;
    RemoteConfigState() = default;
    RemoteConfigState(const RemoteConfigState&) = delete;
    RemoteConfigState& operator=(const RemoteConfigState&) = delete;
    ~RemoteConfigState() {
        for (Flight& f : s.flights) {
            // Raised before the join, which waits for the worker. Destroying a std::thread that is
            // still joinable would end the program.
            f.abort->store(true);
            if (f.thread.joinable()) f.thread.join();
        }
    }
};

// The remote configuration of the current world's run.
State& state() {
    return World::current_state<RemoteConfigState>().s;
}

// Writes a side file and renames it over the real one, so a write error noticed here leaves the
// earlier save in place. Without a data folder nothing is saved.
void save(const State& g) {
    if (g.file.empty()) return;
    const json j = {{"activated", g.activated},
                    {"fetched", g.fetched},
                    {"has_fetched", g.has_fetched},
                    {"fetch_time_ms", g.fetch_time_ms},
                    {"last_attempt_ms", g.has_attempt ? json(g.last_attempt_ms) : json()}};
    const std::string tmp = g.file + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename below.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump();
        if (!out) {
            Log::errorf("{}: cannot write the remote configuration", tmp);
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, g.file, ec);
}

json object_or_empty(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : json::object();
}

void load(State& g) {
    std::ifstream in(g.file, std::ios::binary);
    // No file is the normal first run; the fresh state stays as it is.
    if (!in) return;
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::errorf("{}: the saved remote configuration is damaged; starting from the defaults",
                    g.file);
        return;
    }
    g.activated = object_or_empty(j, "activated");
    g.fetched = object_or_empty(j, "fetched");
    g.has_fetched = j.value("has_fetched", false);
    if (auto t = j.find("fetch_time_ms"); t != j.end() && t->is_number_integer())
        g.fetch_time_ms = t->get<int64_t>();
    if (auto t = j.find("last_attempt_ms"); t != j.end() && t->is_number_integer()) {
        g.last_attempt_ms = t->get<int64_t>();
        g.has_attempt = true;
    }
}

// Records the outcome before ending the task, so code that reacts to the task finds this failure
// in info, unless another fetch is still in flight.
void fail(State& g, const Task<Nothing>& task) {
    g.last_status = LastFetchStatus::failure;
    g.last_reason = FetchFailureReason::error;
    task.fail();
}

// Takes a fetched body (or the reason there is none) on the main thread.
void take_body(State& g, const Task<Nothing>& task, const Result<std::string>& body) {
    if (!body) {
        // Unreachable is the offline case: a normal outcome, not an error of the data.
        Log::infof("remote configuration: {}", body.error());
        fail(g, task);
        return;
    }
    const json j = json::parse(body.value(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::errorf("remote configuration from {} is not a JSON object; the fetch failed",
                    g.source);
        fail(g, task);
        return;
    }
    // Replaced whole, not merged: a key gone from the source is also gone after the next activate.
    // The failures above leave the earlier fetched set usable.
    g.fetched = j;
    g.has_fetched = true;
    g.fetch_time_ms = WallClock::now_ms();
    g.last_status = LastFetchStatus::success;
    save(g);
    task.complete(Nothing{});
}

// Copies all the worker needs into locals, so the worker does not read State while the main thread
// changes it. It only carries the owner pointer along for the posted reply.
void start_url_fetch(const Task<Nothing>& task) {
    State& g = state();
    Flight& f = g.flights.emplace_back();
    f.id = g.next_flight++;
    f.task = task;
    const int id = f.id;
    const int gen = g.generation;
    const std::string url = g.source;
    const double timeout = g.timeout_seconds;
    auto abort = f.abort;
    State* owner = &g;
    // Weak on purpose: a shared_ptr captured here would itself keep the token alive, and expired()
    // could not tell that the state has gone.
    std::weak_ptr<int> alive = g.alive;
    f.thread = std::thread([id, gen, url, timeout, abort, owner, alive] {
        Result<std::string> body = RemoteSource::fetch_url(url, timeout, *abort);
        MainThreadQueue::post([id, gen, owner, alive, body = std::move(body)] {
            // Has to come before owner is dereferenced, since the pointer may dangle by now.
            if (alive.expired()) return;
            State& g = *owner;
            // Covers a close with no new open: the state and its token live on, but close has
            // raised the generation.
            if (gen != g.generation) return;
            for (auto it = g.flights.begin(); it != g.flights.end(); ++it) {
                if (it->id != id) continue;
                // Posting this reply is the worker's last step, so the wait is short, and the
                // thread must be joined before its entry is erased.
                if (it->thread.joinable()) it->thread.join();
                const bool canceled = it->canceled;
                // Copied out because the erase destroys the entry while take_body still needs the
                // task.
                const Task<Nothing> t = it->task;
                g.flights.erase(it);
                // cancel_fetches has already ended a canceled task, so its body is dropped.
                if (!canceled) take_body(g, t, body);
                return;
            }
        });
    });
}
}  // namespace

void RemoteConfig::open(const std::string& data_dir) {
    State& g = state();
    // Joins the workers first; assigning a fresh State over flights with running threads would end
    // the program.
    close();
    g = State{};
    // State{} put the counter back to 0; the low 16 bits of the clock restart it somewhere from 1
    // to 65536.
    g.generation = 1 + int(WallClock::now_ms() & 0xffff);
    g.file = data_dir.empty() ? "" : data_dir + "/remote_config.json";
    g.source = Settings::get<std::string>("backend.remote_config.source", "");
    g.timeout_seconds = Settings::get<double>("backend.remote_config.timeout_seconds", 5.0);
    // Fractions count: 0.5 seconds becomes 500 ms. Zero or less turns throttling off, as fetch
    // tests for a positive interval.
    g.min_interval_ms = int64_t(
        Settings::get<double>("backend.remote_config.min_fetch_interval_seconds", 0.0) * 1000.0);
    if (!g.file.empty()) load(g);
}

void RemoteConfig::close() {
    State& g = state();
    // Raises every abort flag before the first join, so the workers wind down together instead of
    // one after another.
    cancel_fetches();
    for (Flight& f : g.flights)
        if (f.thread.joinable()) f.thread.join();
    g.flights.clear();
    // Replies already posted carry the old number and are ignored. The configuration values
    // themselves stay readable after close.
    ++g.generation;
}

Task<Nothing> RemoteConfig::set_defaults(const nlohmann::json& defaults) {
    State& g = state();
    // Replaces earlier defaults whole; anything but an object leaves none.
    g.defaults = defaults.is_object() ? defaults : json::object();
    Task<Nothing> task;
    task.complete(Nothing{});
    return task;
}

Task<Nothing> RemoteConfig::fetch(std::chrono::seconds cache_expiry) {
    State& g = state();
    Task<Nothing> task;
    const int64_t now = WallClock::now_ms();
    const int64_t expiry_ms = int64_t(cache_expiry.count()) * 1000;
    // With an expiry of 3600 s, a fetch 600 s old is reused (600000 < 3600000). An expiry of 0
    // skips this test.
    if (expiry_ms > 0 && g.has_fetched && now - g.fetch_time_ms < expiry_ms) {
        g.last_status = LastFetchStatus::success;  // served from the cache
        task.complete(Nothing{});
        return task;
    }
    // With a 60000 ms interval and the last attempt at 100000, a call at 130000 is refused and the
    // throttle ends at 160000. A refused call does not move last_attempt_ms, so repeated calls do
    // not push that end back.
    if (g.min_interval_ms > 0 && g.has_attempt && now < g.last_attempt_ms + g.min_interval_ms) {
        g.last_status = LastFetchStatus::failure;
        g.last_reason = FetchFailureReason::throttled;
        g.throttled_end_ms = g.last_attempt_ms + g.min_interval_ms;
        task.fail();
        return task;
    }
    // Recorded and saved before the outcome is known, so failed attempts count towards the
    // interval too, even after a restart.
    g.last_attempt_ms = now;
    g.has_attempt = true;
    save(g);
    if (g.source.empty()) {
        fail(g, task);  // no source: offline
    } else if (RemoteSource::is_url(g.source)) {
        start_url_fetch(task);
    } else {
        // Read on the calling thread, so the outcome is settled before fetch returns.
        take_body(g, task, RemoteSource::read_file(g.source));
    }
    return task;
}

FetchInfo RemoteConfig::info() {
    State& g = state();
    FetchInfo i;
    i.last_fetch_status = fetches_in_flight() > 0 ? LastFetchStatus::pending : g.last_status;
    // A success does not reset the reason, so it has meaning only beside a failure status.
    i.last_fetch_failure_reason = g.last_reason;
    i.throttled_end_time = WallClock::from_ms(g.throttled_end_ms);
    i.fetch_time = WallClock::from_ms(g.fetch_time_ms);
    return i;
}

Task<bool> RemoteConfig::activate() {
    State& g = state();
    Task<bool> task;
    // Applied at once: the values are local, only the report of it waits for the main thread.
    const bool changed = g.has_fetched && g.fetched != g.activated;
    if (changed) {
        g.activated = g.fetched;
        save(g);
    }
    // False both when nothing was ever fetched and when the fetched values equal the active ones.
    task.complete(changed);
    return task;
}

ConfigValue RemoteConfig::get_value(const std::string& key) {
    State& g = state();
    // Presence decides, not content: an activated null still hides a default of the same key.
    if (auto it = g.activated.find(key); it != g.activated.end())
        return ConfigValue(*it, ValueSource::remote);
    if (auto it = g.defaults.find(key); it != g.defaults.end())
        return ConfigValue(*it, ValueSource::default_value);
    return ConfigValue();
}

void RemoteConfig::cancel_fetches() {
    State& g = state();
    for (Flight& f : g.flights) {
        // Keeps a repeated call, such as close after a cancel, from ending a task twice. The entry
        // stays listed until its reply or close joins the thread.
        if (f.canceled) continue;
        f.canceled = true;
        f.abort->store(true);
        // No outcome to report: a failure for no stated reason, so nothing older (a success
        // of an earlier fetch) reads as this fetch's result.
        g.last_status = LastFetchStatus::failure;
        g.last_reason = FetchFailureReason::invalid;
        f.task.cancel();
    }
}

int RemoteConfig::fetches_in_flight() {
    State& g = state();
    int n = 0;
    for (const Flight& f : g.flights)
        if (!f.canceled) ++n;
    return n;
}

}  // namespace kv
