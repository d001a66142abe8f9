#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

namespace {
World* g_current = nullptr;
// One clock for every world's look-up epoch, so no two states of any worlds share a value.
uint64_t g_lookup_clock = 0;
}  // namespace

RunState& run_state() {
    // Outside any world the systems read and write a state of their own that no world sees.
    static RunState outside;
    return g_current ? g_current->run() : outside;
}

size_t World::next_state_index() {
    static std::atomic<size_t> next{0};
    return next++;
}

World::World() : types_(std::make_unique<Registry>()) {
    if (!g_current) g_current = this;
    touch_lookups();
}

void World::touch_lookups() {
    lookup_epoch_ = ++g_lookup_clock;
}

World::~World() {
    // Tear down without running game hooks: the app is closing.
    behaviours_.clear();
    index_.clear();
    for (auto& o : objects_) o->mark_destroyed();
    while (!objects_.empty()) objects_.pop_back();
    // The systems' states go next, while this world may still be current for their teardown.
    auto states = std::move(states_);
    states.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::current() {
    assert(g_current && "no current World: create one (the app or SceneHarness does)");
    return *g_current;
}
bool World::has_current() {
    return g_current != nullptr;
}
void World::make_current() {
    g_current = this;
}

bool World::is_live(const GameObject* go) const {
    return !go->is_destroyed() && !go->dormant_ && go->scene_id() != kTemplates;
}

GameObject* World::create_object(const std::string& name, int scene_id) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = name;
    raw->world_ = this;
    raw->scene_id_ = scene_id == 0 ? active_scene_ : scene_id;
    raw->scene_ = raw->scene_id_;
    raw->serial_ = ++next_serial_;
    raw->dormant_ = batch_depth_ > 0;
    objects_.push_back(std::move(go));
    index_.add_object(raw);
    touch_lookups();
    raw->transform_ = static_cast<Transform*>(raw->attach(std::make_unique<Transform>()));
    if (raw->dormant_)
        dormant_.push_back(raw);
    else
        raw->refresh_hierarchy_activation();
    return raw;
}

void World::on_component_attached(Component* c) {
    c->type_ = types_->find(std::type_index(typeid(*c)));
    index_.add_component(c, ++next_serial_);
    touch_lookups();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        behaviours_.push_back(b);
        ++behaviours_version_;
    }
    GameObject* go = c->game_object();
    if (go->transform_) go->refresh_hierarchy_activation();
}

void World::begin_batch() {
    ++batch_depth_;
}

void World::end_batch() {
    assert(batch_depth_ > 0 && "end_batch without begin_batch");
    if (--batch_depth_ > 0) return;
    auto woken = std::move(dormant_);
    dormant_.clear();
    touch_lookups();
    // Only the tops of the woken subtrees are refreshed; each refresh walks its subtree once.
    std::vector<GameObject*> tops;
    for (GameObject* go : woken) {
        const Transform* parent = go->transform_->parent();
        if (!parent || !parent->game_object()->dormant_) tops.push_back(go);
    }
    for (GameObject* go : woken) go->dormant_ = false;
    for (GameObject* go : tops)
        if (!go->is_destroyed()) go->refresh_hierarchy_activation();
}

GameObject* World::clone_tree(GameObject* src, Transform* parent, int scene_id,
                              std::vector<std::pair<Component*, const Component*>>& pairs,
                              RemapTable& remap) {
    GameObject* dst = create_object(src->name_, scene_id);
    dst->set_tag(src->tag_);
    dst->layer_ = src->layer_;
    dst->active_ = src->active_;
    dst->on_parent_changed();
    dst->file_id_ = src->file_id_;
    remap[src] = dst;
    remap[src->transform_] = dst->transform_;
    if (parent) dst->transform_->set_parent(parent, false);
    dst->transform_->set_local_position(src->transform_->local_position());
    dst->transform_->set_local_rotation(src->transform_->local_rotation());
    dst->transform_->set_local_scale(src->transform_->local_scale());
    for (auto& c : src->components_) {
        if (c.get() == src->transform_ || c->is_destroyed()) continue;
        const TypeDesc* d = c->type_desc();
        if (!d) {
            Log::errorf("instantiate: component of object '{}' is not registered and is not copied",
                        src->name_);
            continue;
        }
        auto copy = d->create();
        copy->enabled_ = c->enabled_;
        Component* raw = dst->attach(std::move(copy));
        remap[c.get()] = raw;
        pairs.emplace_back(raw, c.get());
    }
    const std::vector<Transform*> kids = src->transform_->children();
    for (Transform* k : kids)
        if (!k->game_object()->is_destroyed())
            clone_tree(k->game_object(), dst->transform_, scene_id, pairs, remap);
    return dst;
}

GameObject* World::instantiate(GameObject* source, Transform* parent) {
    if (!source) return nullptr;
    // Holds the copies dormant until their fields are filled in; otherwise hooks would see default
    // values.
    begin_batch();
    std::vector<std::pair<Component*, const Component*>> pairs;
    RemapTable remap;
    const int scene = parent ? parent->game_object()->scene_id() : active_scene_;
    GameObject* root = clone_tree(source, parent, scene, pairs, remap);
    // This needs the finished remap table, as a field may refer to an object cloned later. copy
    // first writes the source's value, then remap redirects references: a root component pointing
    // at the source's child ends up pointing at the copied child.
    for (auto& [dst, src] : pairs) {
        for (const FieldDesc& f : dst->type_desc()->fields) {
            f.copy(*dst, *src);
            f.remap(*dst, remap);
        }
    }
    end_batch();
    return root;
}

GameObject* World::instantiate(GameObject* source, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    if (!source) return nullptr;
    begin_batch();
    GameObject* root = instantiate(source, parent);
    root->transform_->set_pose(position, rotation);
    end_batch();
    return root;
}

void World::mark_destroyed(Component* c) {
    if (c->is_destroyed()) return;
    assert(c != c->game_object()->transform_ && "destroy the object, not its transform");
    const bool was_active = c->live_active_;
    c->mark_destroyed();
    index_.destroyed(c);
    touch_lookups();
    has_destroyed_ = true;
    if (was_active) {
        c->live_active_ = false;
        c->on_activation_changed(false);
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->routines_.stop_all();
        if (b->awoken_) b->on_destroy();
    }
}

void World::mark_destroyed(GameObject* go) {
    if (go->is_destroyed()) return;
    // Mark the whole subtree first, so that hooks run below see every part of it as gone.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->is_destroyed()) continue;
        g->mark_destroyed();
        index_.destroyed(g);
        tree.push_back(g);
        for (Transform* k : g->transform_->children()) stack.push_back(k->game_object());
    }
    has_destroyed_ = true;
    touch_lookups();
    for (GameObject* g : tree)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (g->components_[i].get() != g->transform_) mark_destroyed(g->components_[i].get());
}

void World::destroy(Object* target) {
    if (!target) return;
    if (auto* go = dynamic_cast<GameObject*>(target))
        mark_destroyed(go);
    else if (auto* c = dynamic_cast<Component*>(target))
        mark_destroyed(c);
}

void World::dont_destroy_on_load(GameObject* go) {
    if (!go) return;
    if (go->transform_->parent()) go->transform_->set_parent(nullptr, true);
    go->scene_id_ = kSurvivors;
    go->on_parent_changed();
}

void World::replace_scene(const std::string& name) {
    destroy_scene_now(active_scene_);
    active_scene_ = next_scene_++;
    active_scene_name_ = name;
    touch_lookups();
}

int World::begin_scene_build() {
    begin_batch();
    const int previous = active_scene_;
    active_scene_ = next_scene_++;
    touch_lookups();
    return previous;
}

void World::destroy_scene_now(int scene_id) {
    for (auto& o : objects_)
        if (!o->is_destroyed() && !o->transform_->parent() && o->scene_id_ == scene_id)
            mark_destroyed(o.get());
    flush_destroyed();
}

void World::commit_scene_build(int previous, const std::string& name) {
    destroy_scene_now(previous);
    active_scene_name_ = name;
    end_batch();
}

void World::abort_scene_build(int previous) {
    destroy_scene_now(active_scene_);
    active_scene_ = previous;
    touch_lookups();
    end_batch();
}

void World::for_each_loaded_object(const std::function<void(GameObject*)>& f) const {
    // Indexing keeps the loop valid when f creates objects; those that aren't dormant are visited
    // in the same pass.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        if (go->is_destroyed() || go->dormant_) continue;
        const int s = go->scene_id();
        if (s == active_scene_ || s == kSurvivors) f(go);
    }
}

bool World::loaded_and_active(const GameObject* go) const {
    if (go->is_destroyed() || go->dormant_) return false;
    const int s = go->scene_;
    return (s == active_scene_ || s == kSurvivors) && go->active_in_hierarchy();
}

GameObject* World::find_named(const std::string& name) const {
    if (const auto* list = index_.named(name))
        for (GameObject* go : *list)
            if (loaded_and_active(go)) return go;
    return nullptr;
}

GameObject* World::find_tagged(const std::string& tag) const {
    if (const auto* list = index_.tagged(tag))
        for (GameObject* go : *list)
            if (loaded_and_active(go)) return go;
    return nullptr;
}

std::vector<GameObject*> World::find_all_tagged(const std::string& tag) const {
    std::vector<GameObject*> out;
    if (const auto* list = index_.tagged(tag))
        for (GameObject* go : *list)
            if (loaded_and_active(go)) out.push_back(go);
    return out;
}

void World::on_renamed(GameObject* go, const std::string& old_name) {
    index_.renamed(go, old_name);
    touch_lookups();
}

void World::on_retagged(GameObject* go, const std::string& old_tag) {
    index_.retagged(go, old_tag);
    touch_lookups();
}

void World::flush_destroyed() {
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    // The indexes let go of the dead before they are freed.
    index_.prune();
    // A batch that is rolled back frees objects it created; the batch must not wake them.
    dormant_.erase(std::remove_if(dormant_.begin(), dormant_.end(),
                                  [](GameObject* go) { return go->is_destroyed(); }),
                   dormant_.end());
    const size_t behaviours_before = behaviours_.size();
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                     [](Behaviour* b) { return b->is_destroyed(); }),
                      behaviours_.end());
    if (behaviours_.size() != behaviours_before) ++behaviours_version_;
    // Detach destroyed subtrees from live parents, then drop destroyed components.
    for (auto& o : objects_) {
        GameObject* go = o.get();
        if (go->is_destroyed()) {
            Transform* p = go->transform_->parent();
            if (p && !p->game_object()->is_destroyed()) go->transform_->set_parent(nullptr, false);
            continue;
        }
        auto& cs = go->components_;
        cs.erase(
            std::remove_if(cs.begin(), cs.end(),
                           [](const std::unique_ptr<Component>& c) { return c->is_destroyed(); }),
            cs.end());
    }
    // Delete children before parents (children were created later or reparented; either way
    // none of them is referenced once the whole set is gone).
    std::vector<std::unique_ptr<GameObject>> dead;
    auto it = std::stable_partition(
        objects_.begin(), objects_.end(),
        [](const std::unique_ptr<GameObject>& o) { return !o->is_destroyed(); });
    for (auto i = it; i != objects_.end(); ++i) dead.push_back(std::move(*i));
    objects_.erase(it, objects_.end());
    for (auto& d : dead) {
        // Cut the links inside the dead set so destructors never touch freed transforms.
        d->transform_->parent_ = nullptr;
        d->transform_->children_.clear();
        ++Transform::reparent_count_;
    }
    dead.clear();
}

void World::post_frame(std::function<void()> action) {
    post_frame_.push_back(std::move(action));
}

void World::run_post_frame() {
    // An action queued by a running action lands in the emptied list and waits for the next call.
    auto actions = std::move(post_frame_);
    post_frame_.clear();
    for (auto& a : actions) a();
}

namespace {
bool callable(const Behaviour* b, const World& w) {
    return !b->is_destroyed() && b->is_active_and_enabled() && w.is_live(b->game_object());
}
}  // namespace

void World::run_start() {
    // Goes through the list of behaviours not started yet; once behaviours come or go during
    // the pass (a start that makes or frees some), the rest of it is the walk of every
    // behaviour present at the start, from the next place on, and the list is built anew.
    PhaseList& list = unstarted_;
    if (list.version == behaviours_version_ && quiet_epoch_ == lookup_epoch_ &&
        quiet_enables_ == enables_)
        return;
    const uint64_t epoch = lookup_epoch_;
    const uint64_t enables = enables_;
    if (list.version != behaviours_version_) {
        list.at.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (!behaviours_[i]->started_) list.at.push_back(uint32_t(i));
        list.version = behaviours_version_;
    }
    const size_t n = behaviours_.size();
    const uint64_t version = behaviours_version_;
    size_t kept = 0;
    bool started = false;
    for (size_t k = 0; k < list.at.size(); ++k) {
        size_t i = list.at[k];
        Behaviour* b = behaviours_[i];
        if (b->started_ || !callable(b, *this)) {
            if (!b->started_) list.at[kept++] = uint32_t(i);
            continue;
        }
        b->started_ = true;
        ++starts_;
        started = true;
        b->start();
        if (behaviours_version_ == version) continue;
        for (++i; i < n && i < behaviours_.size(); ++i) {
            b = behaviours_[i];
            if (b->started_ || !callable(b, *this)) continue;
            b->started_ = true;
            ++starts_;
            b->start();
        }
        list.version = ~uint64_t(0);
        return;
    }
    list.at.resize(kept);
    if (!started) {
        quiet_epoch_ = epoch;
        quiet_enables_ = enables;
    }
}

// Visits what a walk of every behaviour present at the start would call, in the same order,
// but only through the list of those that may run the phase. Once behaviours come or go
// during the pass, the rest of it is that walk itself, from the next place on.
//
// Most listed behaviours sit on hidden objects or have not started, so each pass goes only
// through those that could run when the pass's look-up epoch, enable count and start count
// were last seen. A behaviour that cannot run can come to run only by being started
// (run_start counts it), enabled (set_enabled counts it), shown or woken (both move the
// epoch: on_parent_changed, end_batch); its skips are only ever learnt. So while the three
// counts stay, the left-out ones stay unable to run. Once one of them moves during a pass,
// the rest of the pass goes through the whole list, from the next place on.
template <typename Call>
void World::run_phase(PhaseList& list, unsigned char skip, Call call) {
    auto runs = [&](const Behaviour* b) {
        return b->started_ && !(b->skips_ & skip) && callable(b, *this);
    };
    if (list.version != behaviours_version_) {
        list.at.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (!(behaviours_[i]->skips_ & skip)) list.at.push_back(uint32_t(i));
        list.version = behaviours_version_;
    }
    const uint64_t epoch = lookup_epoch_, enables = enables_, starts = starts_;
    if (list.live_version != behaviours_version_ || list.live_epoch != epoch ||
        list.live_enables != enables || list.live_starts != starts) {
        list.live.clear();
        for (uint32_t i : list.at)
            if (runs(behaviours_[i])) list.live.push_back(i);
        list.live_version = behaviours_version_;
        list.live_epoch = epoch;
        list.live_enables = enables;
        list.live_starts = starts;
    }
    const size_t n = behaviours_.size();
    const uint64_t version = behaviours_version_;
    // The walk of every behaviour from place i on, for a pass that lost or gained some.
    auto walk_all_after = [&](size_t i) {
        for (++i; i < n && i < behaviours_.size(); ++i)
            if (runs(behaviours_[i])) call(behaviours_[i]);
    };
    for (size_t k = 0; k < list.live.size(); ++k) {
        const size_t i = list.live[k];
        if (runs(behaviours_[i])) call(behaviours_[i]);
        if (behaviours_version_ != version) {
            walk_all_after(i);
            return;
        }
        if (lookup_epoch_ == epoch && enables_ == enables && starts_ == starts) continue;
        // Something may have come to run: the rest of the pass goes through the whole list.
        for (auto at = std::upper_bound(list.at.begin(), list.at.end(), uint32_t(i));
             at != list.at.end(); ++at) {
            const size_t j = *at;
            if (runs(behaviours_[j])) call(behaviours_[j]);
            if (behaviours_version_ == version) continue;
            walk_all_after(j);
            return;
        }
        return;
    }
}

void World::run_update() {
    run_phase(phases_[0], Behaviour::kSkipUpdate, [](Behaviour* b) { b->update(); });
}

void World::run_fixed_update() {
    run_phase(phases_[1], Behaviour::kSkipFixedUpdate, [](Behaviour* b) { b->fixed_update(); });
}

void World::run_late_update() {
    run_phase(phases_[2], Behaviour::kSkipLateUpdate, [](Behaviour* b) { b->late_update(); });
}

void World::run_routines(bool end_of_frame_phase) {
    if (!routines_held_) return;
    // Routines started during this pass set the flag again themselves.
    routines_held_ = false;
    bool held = false;
    // Goes through the behaviours that held a routine when the list was built: the others
    // hold none while no routine has started since. Once one starts, or behaviours come or go,
    // during the pass, the rest of it is the walk of every behaviour, from the next place on.
    if (holders_.version != behaviours_version_ || holders_.starts != routine_starts_) {
        holders_.at.clear();
        for (size_t i = 0; i < behaviours_.size(); ++i)
            if (behaviours_[i]->routines_.count() != 0) holders_.at.push_back(uint32_t(i));
        holders_.version = behaviours_version_;
        holders_.starts = routine_starts_;
    }
    const size_t n = behaviours_.size();
    const uint64_t version = behaviours_version_, starts = routine_starts_;
    const double now = Time::time();
    auto visit = [&](size_t i) {
        Behaviour* b = behaviours_[i];
        if (b->routines_.count() == 0) return;
        held = true;
        if (callable(b, *this)) b->routines_.resume(end_of_frame_phase, now);
    };
    for (size_t k = 0; k < holders_.at.size(); ++k) {
        size_t i = holders_.at[k];
        visit(i);
        if (behaviours_version_ == version && routine_starts_ == starts) continue;
        for (++i; i < n && i < behaviours_.size(); ++i) visit(i);
        break;
    }
    if (held) routines_held_ = true;
}

}  // namespace kv
