#pragma once
// World: owns every live object of the running app, the loaded scene and the objects that
// survive scene loads, and runs the behaviour phases of the frame. One World is current at a
// time (the app's, or a test harness's); static look-ups go to it. Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LookupIndex.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/RunState.h"

namespace kv {

class GameObject;
class Component;
class Registry;
class Behaviour;
class Transform;

class World {
public:
    /// Scene ids: survivors and templates are fixed; each loaded scene gets a new id above them.
    static constexpr int kTemplates = -1;
    static constexpr int kSurvivors = 1;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (asserts when none is set).
    static World& current();
    static bool has_current();
    /// Makes this world the current one.
    void make_current();

    /// Creates an empty object at the root of the active scene (or of `scene_id`).
    GameObject* create_object(const std::string& name, int scene_id = 0);
    /// Deep-copies `source` (a template or a live subtree) at a world pose under `parent`.
    /// References inside the subtree point to the copies; the copy is live and active as the
    /// source was. Returns null when `source` is null.
    GameObject* instantiate(GameObject* source, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    /// Deep copy keeping the source's local pose.
    GameObject* instantiate(GameObject* source, Transform* parent = nullptr);
    /// Destroys an object (and its subtree) or a component at the end of the frame. It stops
    /// receiving calls and its handles read null at once.
    void destroy(Object* target);
    /// Moves a root object (and subtree) to the survivors, so scene loads keep it.
    void dont_destroy_on_load(GameObject* go);

    /// Id of the loaded scene and its name.
    int active_scene() const { return active_scene_; }
    const std::string& active_scene_name() const { return active_scene_name_; }
    /// Destroys every object of the loaded scene now and opens a new empty one.
    void replace_scene(const std::string& name);

    /// Starts building a scene beside the loaded one: objects created until the build is
    /// committed or aborted go to a new scene and stay dormant. Returns the loaded scene's id.
    int begin_scene_build();
    /// Destroys the scene that was loaded and wakes the built one in its place.
    void commit_scene_build(int previous, const std::string& name);
    /// Gives up a build whose objects were destroyed; the scene that was loaded stays.
    void abort_scene_build(int previous);

    /// Objects created between begin_batch and end_batch stay dormant (no awake, no enable)
    /// until end_batch, so a scene file can set every field before any behaviour runs.
    void begin_batch();
    void end_batch();

    /// Calls f for every live object of the loaded scene and the survivors, in creation order.
    void for_each_loaded_object(const std::function<void(GameObject*)>& f) const;

    // Look-ups over the loaded scene and the survivors: active objects only, the first in
    // creation order. They visit only the objects of that name or tag, or the components of
    // that type, through the world's indexes.
    GameObject* find_named(const std::string& name) const;
    GameObject* find_tagged(const std::string& tag) const;
    std::vector<GameObject*> find_all_tagged(const std::string& tag) const;
    /// The first T of the first active object that has one.
    template <typename T>
    T* find_of_type();
    /// Every T of every active object, in creation order (and attach order on one object).
    template <typename T>
    std::vector<T*> find_all_of_type();
    /// True for a live, awake, active object of the loaded scene or the survivors.
    bool loaded_and_active(const GameObject* go) const;
    /// Changes whenever a look-up could answer differently (an object made, destroyed, renamed,
    /// retagged, shown, hidden or moved; a component added; a scene switched). Values are never
    /// reused, not even by another world, so a cache may keep an answer while it stays the same.
    uint64_t lookup_epoch() const { return lookup_epoch_; }
    /// Number of objects (any state), for tests.
    size_t object_count() const { return objects_.size(); }

    // Frame phases (called by the frame loop in platform/app, in its written order).
    void run_fixed_update();
    void run_start();
    void run_update();
    void run_routines(bool end_of_frame_phase);
    /// A behaviour of this world started a routine: the routine passes look for them again.
    void note_routine_started() {
        routines_held_ = true;
        ++routine_starts_;
    }
    /// A component of this world was enabled: a behaviour that could not start may start now.
    void note_enabled() { ++enables_; }
    void run_late_update();
    /// Removes destroyed objects and components.
    void flush_destroyed();
    /// Runs a deferred action after flush_destroyed (scene switches are queued here).
    void post_frame(std::function<void()> action);
    void run_post_frame();

    /// This world's handle table (the objects made while it is current take their slots here).
    HandleTable& handles() { return handles_; }
    WorldId id() const { return handles_.id(); }
    /// The component types this world's scenes and copies know (each run registers its own).
    Registry& types() { return *types_; }
    /// The clock, random stream, pause and quit state of this world's run.
    RunState& run() { return run_; }
    /// The state of an engine system in this world (its tweens, its animators, its agents, its
    /// sound), made on first use and dropped with the world after its objects: every run starts
    /// each system afresh, and two worlds never share one. Main thread only.
    template <typename T>
    T& system_state() {
        const size_t i = state_index<T>();
        if (i >= states_.size()) states_.resize(i + 1);
        if (!states_[i]) states_[i] = std::make_shared<T>();
        return *static_cast<T*>(states_[i].get());
    }

    /// Internal: called by GameObject when a component is attached or activation changes.
    void on_component_attached(Component* c);
    bool is_live(const GameObject* go) const;
    /// Internal: called by GameObject when its name or tag changed, or it moved or was shown
    /// or hidden.
    void on_renamed(GameObject* go, const std::string& old_name);
    void on_retagged(GameObject* go, const std::string& old_tag);
    void touch_lookups();

    /// The current world's state of type T; outside any world (a test of one class, the app
    /// before its engine starts), a state of that type of its own that no world ever sees.
    template <typename T>
    static T& current_state() {
        if (has_current()) return current().system_state<T>();
        static T outside;
        return outside;
    }

private:
    friend class GameObject;
    // Each system state type gets the next slot once, on its first use in any world.
    static size_t next_state_index();
    template <typename T>
    static size_t state_index() {
        static const size_t index = next_state_index();
        return index;
    }
    void awaken(GameObject* go);
    // Destroys every root of a scene (and their subtrees) at once.
    void destroy_scene_now(int scene_id);
    void mark_destroyed(GameObject* go);
    void mark_destroyed(Component* c);
    GameObject* clone_tree(GameObject* src, Transform* parent, int scene_id,
                           std::vector<std::pair<Component*, const Component*>>& pairs,
                           std::unordered_map<const Object*, Object*>& remap);

    RunState run_;
    std::unique_ptr<Registry> types_;
    std::vector<std::shared_ptr<void>> states_;  // outlive the objects, whose teardown uses them
    HandleTable handles_;  // declared first: it outlives every object that holds a slot in it
    template <typename T>
    const std::vector<const LookupIndex::TypeBucket*>& buckets_for();

    std::vector<std::unique_ptr<GameObject>> objects_;
    LookupIndex index_;
    uint64_t next_serial_ = 0;  // creation order of objects and attach order of components
    uint64_t lookup_epoch_ = 0;
    std::vector<Behaviour*> behaviours_;
    // Bumped whenever behaviours_ gains or loses an entry.
    uint64_t behaviours_version_ = 0;
    // Per update phase, the places in behaviours_ of those not known to skip that phase, for
    // the behaviours_ of `version`. Skips are only ever learnt, never lost, so a listed
    // behaviour that has learnt to skip since is still checked and passed over as before.
    struct PhaseList {
        std::vector<uint32_t> at;
        uint64_t version = ~uint64_t(0);
        // The places of `at` whose behaviours could run the phase when `live` was built, for
        // the behaviours_ of `live_version` and the look-up epoch, enable count and start
        // count then (see run_phase).
        std::vector<uint32_t> live;
        uint64_t live_version = ~uint64_t(0);
        uint64_t live_epoch = 0, live_enables = 0, live_starts = 0;
    };
    PhaseList phases_[3];
    // The places in behaviours_ of those not started yet, for the behaviours_ of `version`.
    // Only run_start starts a behaviour, and it drops the ones it started, so between passes
    // the list holds every behaviour that a walk of all of them could start.
    PhaseList unstarted_;
    // The look-up epoch and enable count at the start of the last start pass that found none
    // of the listed behaviours startable. Whether one can start hangs on its enabled flag, its
    // object's activity in the hierarchy, its being awake and its scene; every change of the
    // last three moves the epoch, so while both hold, the next pass would start none either.
    uint64_t enables_ = 0;
    // Counts the behaviours run_start has started.
    uint64_t starts_ = 0;
    uint64_t quiet_epoch_ = 0;
    uint64_t quiet_enables_ = 0;
    template <typename Call>
    void run_phase(PhaseList& list, unsigned char skip, Call call);
    std::vector<GameObject*> dormant_;
    std::vector<std::function<void()>> post_frame_;
    int batch_depth_ = 0;
    int active_scene_ = 2;
    int next_scene_ = 3;
    std::string active_scene_name_;
    bool has_destroyed_ = false;
    // False only after a routine pass found no behaviour holding a routine and none started since;
    // start_routine is the one way a routine comes to be, so the passes can skip the walk.
    bool routines_held_ = true;
    // The places in behaviours_ of those that held a routine when the list was built, for the
    // behaviours_ of `version` and the `starts`-th routine start. A behaviour comes to hold one
    // only through start_routine, which counts it.
    struct Holders {
        std::vector<uint32_t> at;
        uint64_t version = ~uint64_t(0);
        uint64_t starts = ~uint64_t(0);
    };
    Holders holders_;
    uint64_t routine_starts_ = 0;
};

template <typename T>
const std::vector<const LookupIndex::TypeBucket*>& World::buckets_for() {
    return index_.buckets_of(std::type_index(typeid(T)), [](const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    });
}

template <typename T>
T* World::find_of_type() {
    // The first live entry of each exact type; the earliest of those is the answer.
    const LookupIndex::Entry* best = nullptr;
    for (const LookupIndex::TypeBucket* b : buckets_for<T>()) {
        for (const LookupIndex::Entry& e : b->entries) {
            if (best && !(e < *best)) break;
            if (e.component->is_destroyed() || !loaded_and_active(e.component->game_object()))
                continue;
            best = &e;
            break;
        }
    }
    return best ? dynamic_cast<T*>(best->component) : nullptr;
}

template <typename T>
std::vector<T*> World::find_all_of_type() {
    std::vector<const LookupIndex::Entry*> found;
    size_t kinds = 0;
    for (const LookupIndex::TypeBucket* b : buckets_for<T>()) {
        const size_t before = found.size();
        for (const LookupIndex::Entry& e : b->entries)
            if (!e.component->is_destroyed() && loaded_and_active(e.component->game_object()))
                found.push_back(&e);
        if (found.size() > before) ++kinds;
    }
    if (kinds > 1)
        std::sort(found.begin(), found.end(),
                  [](const LookupIndex::Entry* a, const LookupIndex::Entry* b) { return *a < *b; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (const LookupIndex::Entry* e : found) out.push_back(dynamic_cast<T*>(e->component));
    return out;
}

}  // namespace kv
