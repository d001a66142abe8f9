#include "platform/core/GameObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

GameObject::~GameObject() {
    // Components go first (last attached first), the transform last.
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::active_in_hierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->game_object()->active_) return false;
    return true;
}

void GameObject::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    refresh_hierarchy_activation();
}

void GameObject::set_layer(int l) {
    if (l == layer_) return;
    layer_ = l;
    if (TransformWatcher* w = transform_ ? transform_->watcher() : nullptr)
        w->placement_changed(*transform_);
}

int GameObject::scene_id() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->game_object()->scene_id_;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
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
    if (!world_ || !world_->is_live(this)) return;
    ++g_refreshes;
    refresh_activation_from(active_in_hierarchy());
}

void GameObject::refresh_activation_from(bool act) {
    const uint64_t started = g_refreshes;
    // Awake first for every behaviour of this object, then enable/disable notifications.
    if (act) {
        for (size_t i = 0; i < components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(components_[i].get());
            if (b && !b->awoken_ && !b->is_destroyed()) {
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
    GameObject* found = nullptr;
    World::current().for_each_loaded_object([&](GameObject* go) {
        if (!found && go->tag_ == tag && go->active_in_hierarchy()) found = go;
    });
    return found;
}

std::vector<GameObject*> GameObject::find_all_with_tag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::current().for_each_loaded_object([&](GameObject* go) {
        if (go->tag_ == tag && go->active_in_hierarchy()) out.push_back(go);
    });
    return out;
}

GameObject* GameObject::find(const std::string& name) {
    GameObject* found = nullptr;
    World::current().for_each_loaded_object([&](GameObject* go) {
        if (!found && go->name_ == name && go->active_in_hierarchy()) found = go;
    });
    return found;
}
