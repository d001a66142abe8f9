/*
 * Keeps an object's cached scene and tree activity in step with its parents, and tells its
 * components when their effective activity changes. A change of the active flag runs in two
 * passes: on_parent_changed() updates the cached values down the subtree without running component
 * callbacks, then the refresh pass reads them and runs awake and activation callbacks. Those
 * callbacks may re-enter this code, so the second pass sets its flags before calling out and
 * watches a shared counter. Name and tag changes are reported to the world, and look-ups are
 * forwarded to the current one.
 */
#include "platform/core/GameObject.h"

#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace kv {

GameObject::~GameObject() {
    // Components go first (last attached first), the transform last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    // Must precede the refresh, which starts from the cached active_in_tree_ written here.
    on_parent_changed();
    refresh_hierarchy_activation();
}

void GameObject::set_name(std::string n) {
    if (n == name_) return;
    std::string old = std::exchange(name_, std::move(n));
    if (world_) world_->on_renamed(this, old);
}

void GameObject::set_tag(std::string t) {
    if (t == tag_) return;
    std::string old = std::exchange(tag_, std::move(t));
    if (world_) world_->on_retagged(this, old);
}

void GameObject::on_parent_changed() {
    // Both are functions of the parent's, so a child whose values stay keeps its subtree's.
    const Transform* parent = transform_->parent();
    const GameObject* up = parent ? parent->game_object() : nullptr;
    scene_ = up ? up->scene_ : scene_id_;
    active_in_tree_ = active_ && (!up || up->active_in_tree_);
    std::vector<GameObject*> stack;
    for (Transform* k : transform_->children()) stack.push_back(k->game_object());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Children are pushed only after their parent's values are written, so p is already up to
        // date.
        const GameObject* p = g->transform_->parent()->game_object();
        const bool active = g->active_ && p->active_in_tree_;
        // For example, hiding a root stops at a child whose own flag is off: it was inactive
        // before and still is.
        if (g->scene_ == p->scene_ && g->active_in_tree_ == active) continue;
        g->scene_ = p->scene_;
        g->active_in_tree_ = active;
        for (Transform* k : g->transform_->children()) stack.push_back(k->game_object());
    }
    if (world_) world_->touch_lookups();
}

void GameObject::set_layer(int l) {
    if (l == layer_) return;
    layer_ = l;
    if (TransformWatcher* w = transform_ ? transform_->watcher() : nullptr)
        w->placement_changed(*transform_);
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before the world is told, so the component already knows its owner by then.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (world_) world_->on_component_attached(raw);
    return raw;
}

namespace {
// Counts activation refreshes, so that a pass can tell when a callback it ran (an awake that
// hides an ancestor) changed the hierarchy under it.
uint64_t g_refreshes = 0;
}  // namespace

void GameObject::refresh_hierarchy_activation() {
    // Until the world counts the object as live, only the cached flags change and no callbacks
    // run.
    if (!world_ || !world_->is_live(this)) return;
    ++g_refreshes;
    refresh_activation_from(active_in_hierarchy());
}

void GameObject::refresh_activation_from(bool act) {
    const uint64_t started = g_refreshes;
    // Awake first for every behaviour of this object, then enable/disable notifications.
    if (act) {
        // Indexed, with the size read again each turn, because awake() may attach components and
        // reallocate the vector.
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (b && !b->awoken_ && !b->is_destroyed()) {
                // Set before the call, so a nested refresh cannot awaken it twice.
                b->awoken_ = true;
                b->awake();
            }
        }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->is_destroyed()) continue;
        const bool now = act && c->enabled_ && !is_destroyed();
        if (now != c->live_active_) {
            c->live_active_ = now;
            c->on_activation_changed(now);
        }
    }
    // A copy, so callbacks that reparent children do not disturb the loop.
    const std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids) {
        GameObject* kid = k->game_object();
        if (g_refreshes != started || kid->transform_->parent() != transform_) {
            kid->refresh_hierarchy_activation();  // the hierarchy moved: ask it afresh
        } else if (!kid->is_destroyed() && !kid->dormant_) {
            kid->refresh_activation_from(act && active_ && !is_destroyed() && kid->active_);
        }
    }
}

GameObject* GameObject::find_with_tag(const std::string& tag) {
    return World::current().find_tagged(tag);
}

std::vector<GameObject*> GameObject::find_all_with_tag(const std::string& tag) {
    return World::current().find_all_tagged(tag);
}

GameObject* GameObject::find(const std::string& name) {
    return World::current().find_named(name);
}

}  // namespace kv
