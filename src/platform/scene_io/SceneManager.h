#pragma once
// SceneManager: the scene build list and scene switching. A switch builds the new scene beside
// the loaded one and swaps it in at the end of the frame (step 7), keeping the survivors; a scene
// that fails to load leaves the loaded one in place. A background load reads and parses the file
// on a worker thread while the current scene keeps running, then switches in on the main thread
// at the end of the frame after the request (the same frame in every run).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kv {

class World;

/// The state of a background scene load.
class SceneLoadOperation {
public:
    virtual ~SceneLoadOperation() = default;
    /// 0..1; reaches 1 when the new scene is in.
    virtual float progress() const = 0;
    /// True once the new scene is in.
    virtual bool is_done() const = 0;
};

class SceneManager {
public:
    /// Reads the build list (assets/scenes/build.json: {"scenes": [names]}).
    static Status load_build_list();
    /// Sets the build list directly (tests).
    static void set_build_list(std::vector<std::string> names);
    static const std::vector<std::string>& build_list();
    /// True when `name` is a scene of the build list (the only scenes that can be opened).
    static bool in_build_list(const std::string& name);
    static int scene_count_in_build();
    /// The loaded scene's name and build index (-1 if not in the build).
    static std::string active_scene_name();
    static int active_scene_index();

    /// Replaces the loaded scene by `name` at the end of this frame.
    static void load_scene(const std::string& name);
    /// Replaces the loaded scene by the build entry `index` at the end of this frame.
    static void load_scene(int index);
    /// Starts a background load; the switch happens at the end of the next frame.
    static std::shared_ptr<SceneLoadOperation> load_scene_async(const std::string& name);
    /// Replaces the loaded scene now (start-up and tests). The new scene is built first; bad
    /// data keeps the loaded scene and returns the error, which is also logged.
    static Status load_scene_now(const std::string& name);
    /// Called after every scene switch (the trace writes "scene loaded").
    static void set_on_loaded(std::function<void(const std::string&)> f);
    /// Checks background loads (the frame loop calls this once per frame).
    static void poll_async();
    /// Path of a scene file by name.
    static std::string scene_file(const std::string& name);
};

}  // namespace kv
