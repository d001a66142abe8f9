/*
 * Switches scenes for the current world and keeps its build list. Direct, end-of-frame and
 * background loads all end in switch_to, which builds the new scene and then commits or abandons
 * it. A background load reads its text on a worker; parsing and building happen later, in the call
 * that poll_async posts to the end of a frame. The build list, the loaded callback and the waiting
 * loads belong to the current world, so they change when another world becomes current.
 */
#include "platform/scene_io/SceneManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene_io/SceneLoader.h"

namespace kv {

namespace {
// Shared by the caller, the pending list and the posted switch, so it lives on when the caller
// drops its handle.
class AsyncLoad : public SceneLoadOperation {
public:
    std::string name;
    std::future<Result<std::string>> text;
    // Set once switch_to has returned, with either outcome, so code that waits for is_done also
    // gets past a failed load.
    bool switched = false;
    bool queued = false;
    int polls = 0;  // end-of-frame checks since the request
    // Moves in three steps: 0.45 while the file is being read, 0.9 once the text is there, 1 after
    // the switch.
    float progress() const override { return switched ? 1.0f : 0.9f * ready_fraction(); }
    bool is_done() const override { return switched; }
    float ready_fraction() const {
        // The zero timeout asks without blocking. valid() comes first because get() empties the
        // future, and wait_for on an empty one is undefined.
        return text.valid() && text.wait_for(std::chrono::seconds(0)) == std::future_status::ready
                   ? 1.0f
                   : 0.5f;
    }
};

// The current world's build list, its scene-loaded call and its background loads.
struct Scenes {
    // A scene's position here is its build index.
    std::vector<std::string> build;
    std::function<void(const std::string&)> on_loaded;
    std::vector<std::shared_ptr<AsyncLoad>> pending;
};
Scenes& scenes() {
    return World::current_state<Scenes>();
}
std::vector<std::string>& build() {
    return scenes().build;
}
std::function<void(const std::string&)>& on_loaded() {
    return scenes().on_loaded;
}
std::vector<std::shared_ptr<AsyncLoad>>& pending() {
    return scenes().pending;
}

// Builds the scene of `text` beside the loaded one and switches to it only once it has loaded.
// On failure the loaded scene stays, with one error line and no "loaded" call.
Status switch_to(const std::string& name, const Result<std::string>& text) {
    World& w = World::current();
    Status s = Ok{};
    // A failed read arrives as a Result, so direct and background loads report it through the same
    // log line below.
    if (!text) {
        s = Error{text.error()};
    } else {
        // The returned value must go back to exactly one of commit_scene_build or
        // abort_scene_build.
        const int previous = w.begin_scene_build();
        auto r = SceneLoader::load_scene_text(w, text.value(), SceneManager::scene_file(name));
        if (r)
            w.commit_scene_build(previous, name);
        else {
            w.abort_scene_build(previous);
            s = Error{r.error()};
        }
    }
    if (!s) {
        Log::error(fmt::format("scene '{}' not loaded, '{}' stays: {}", name,
                               w.active_scene_name(), s.error()));
        return s;
    }
    // Calling an empty std::function throws, hence the test.
    if (on_loaded()) on_loaded()(name);
    return s;
}
}  // namespace

std::string SceneManager::scene_file(const std::string& name) {
    auto p = Assets::path("scenes/" + name + ".json");
    // "gym" becomes the asset path of scenes/gym.json. If that cannot be resolved, the bare name
    // is used as the path and in messages.
    return p ? p.value() : name;
}

Status SceneManager::load_build_list() {
    auto p = Assets::path("scenes/build.json");
    auto text = Assets::read_text(p.value());
    if (!text) return Error{text.error()};
    auto parsed = json_check::parse_shared(text.value(), p.value());
    if (!parsed) return Error{parsed.error()};
    const nlohmann::json& j = *parsed.value();
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return Error{fmt::format("{}: expected {{\"scenes\": [names]}}", p.value())};
    // Names are collected apart and stored at the end, so a bad entry leaves the earlier list as
    // it was.
    std::vector<std::string> names;
    for (auto& e : j["scenes"]) {
        if (!e.is_string())
            return Error{fmt::format("{}: field 'scenes': names must be strings", p.value())};
        names.push_back(e.get<std::string>());
    }
    build() = names;
    return Ok{};
}

void SceneManager::set_build_list(std::vector<std::string> names) {
    build() = std::move(names);
}
const std::vector<std::string>& SceneManager::build_list() {
    return build();
}
bool SceneManager::in_build_list(const std::string& name) {
    return std::find(build().begin(), build().end(), name) != build().end();
}
int SceneManager::scene_count_in_build() {
    return int(build().size());
}
std::string SceneManager::active_scene_name() {
    return World::current().active_scene_name();
}

int SceneManager::active_scene_index() {
    auto& b = build();
    // With the list menu, gym and the scene gym loaded, this gives 1; a name listed twice gives
    // its first position.
    auto it = std::find(b.begin(), b.end(), active_scene_name());
    return it == b.end() ? -1 : int(it - b.begin());
}

void SceneManager::load_scene(const std::string& name) {
    // The name is captured by value because the call runs after this function has returned. Its
    // Status is dropped, as switch_to has already logged any error.
    World::current().post_frame([name] { load_scene_now(name); });
}

void SceneManager::load_scene(int index) {
    if (index < 0 || index >= scene_count_in_build()) {
        Log::errorf("scene index {} is not in the build list", index);
        return;
    }
    // The index becomes a name now, so a build list changed before the end of the frame does not
    // alter the target.
    load_scene(build()[size_t(index)]);
}

Status SceneManager::load_scene_now(const std::string& name) {
    return switch_to(name, Assets::read_text(scene_file(name)));
}

std::shared_ptr<SceneLoadOperation> SceneManager::load_scene_async(const std::string& name) {
    auto op = std::make_shared<AsyncLoad>();
    op->name = name;
    const std::string file = scene_file(name);
    // launch::async forces a real thread; a deferred task would not start until get() and would
    // never show as ready. The worker gets its own copy of the path and touches neither the
    // operation nor the world.
    op->text = std::async(std::launch::async, [file] { return Assets::read_text(file); });
    pending().push_back(op);
    return op;
}

void SceneManager::poll_async() {
    auto& p = pending();
    for (auto& op : p) {
        // The file is read on the worker during the rest of the requesting frame and the whole
        // next one; the switch always happens at the end of that next frame (waiting for the
        // read if it is slow), so headless runs switch on the same frame every time.
        if (op->queued || ++op->polls < 2) continue;
        // Marks the entry for removal below, so its switch is posted just once.
        op->queued = true;
        std::shared_ptr<AsyncLoad> keep = op;
        World::current().post_frame([keep] {
            // get() blocks until the read has finished, and may be called only once on this
            // future.
            switch_to(keep->name, keep->text.get());
            keep->switched = true;
        });
    }
    // Removed after the loop, since erasing inside it would invalidate the iteration. The posted
    // call holds its own reference.
    p.erase(std::remove_if(p.begin(), p.end(), [](auto& op) { return op->queued; }), p.end());
}

void SceneManager::set_on_loaded(std::function<void(const std::string&)> f) {
    // Stored with the current world, so it has to be set again for another world.
    on_loaded() = std::move(f);
}

}  // namespace kv
