#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, one Transform and
// its components. Objects are created and owned by the World; game code holds Ref<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace kv {

class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string n);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool compare_tag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    /// Moves the object to another layer (its transform's watcher hears of it).
    void set_layer(int l);

    /// The object's own active flag.
    bool active_self() const { return active_; }
    /// True when this object and all its parents are active (kept up to date as they change).
    bool active_in_hierarchy() const { return active_in_tree_; }
    /// Shows or hides the object (and so its subtree); components get on_enable/on_disable.
    void set_active(bool on);

    Transform* transform() const { return transform_; }
    /// The world that made this object.
    World* world() const { return world_; }
    /// The scene this object belongs to (its root's scene), kept up to date as it moves.
    int scene_id() const { return scene_; }
    /// Place in creation order (the world's look-ups return the earliest match).
    uint64_t creation_serial() const { return serial_; }
    /// The id this object had in its scene file ("" for objects made at run time).
    const std::string& file_id() const { return file_id_; }
    void set_file_id(std::string id) { file_id_ = std::move(id); }

    /// Adds a component of type T (registered or not) and returns it.
    template <typename T>
    T* add_component() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// Adds an already constructed component (used by the scene loader).
    Component* attach(std::unique_ptr<Component> c);
    /// First component of type T on this object, or null.
    template <typename T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !t->is_destroyed()) return t;
        return nullptr;
    }
    /// Every component of type T on this object.
    template <typename T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !t->is_destroyed()) out.push_back(t);
        return out;
    }
    /// First T on this object or below it (depth first); inactive ones only when asked.
    template <typename T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->game_object()->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    /// Every T on this object and below it, depth first.
    template <typename T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    /// Components in attach order (do not store the pointers).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Look-ups over the current world's active scene and survivors (DESIGN: look-ups).
    /// First active object with this tag, or null.
    static GameObject* find_with_tag(const std::string& tag);
    /// Every active object with this tag.
    static std::vector<GameObject*> find_all_with_tag(const std::string& tag);
    /// First active object with this name, or null.
    static GameObject* find(const std::string& name);
    /// First active, enabled component of type T in the loaded scenes, or null.
    template <typename T>
    static T* find_object_of_type();
    /// Every active component of type T in the loaded scenes, in creation order.
    template <typename T>
    static std::vector<T*> find_objects_of_type();

    void refresh_hierarchy_activation();
    /// Internal: called when this object's parent, active flag or (for a root) own scene
    /// changed; it brings the subtree's scene and hierarchy activity in line.
    void on_parent_changed();

private:
    friend class World;
    // Brings this object and its subtree in line, given whether this object is active in the
    // hierarchy; each object is visited once, so the cost stays linear in the subtree's size.
    void refresh_activation_from(bool act);
    GameObject() = default;
    template <typename T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (Transform* c : transform_->children())
            c->game_object()->collect_in_children<T>(out, include_inactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    std::string file_id_;
    int layer_ = 0;
    bool active_ = true;
    bool active_in_tree_ = true;  // active_ here and on every parent
    int scene_id_ = 0;  // the scene it was made in (or the survivors); counts while a root
    int scene_ = 0;  // its root's scene_id_
    uint64_t serial_ = 0;
    bool dormant_ = false;  // created inside a batch that has not ended yet
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kv

#include "platform/core/World.h"

namespace kv {

template <typename T>
T* Component::get_component() const {
    return owner_ ? owner_->get_component<T>() : nullptr;
}

template <typename T>
T* GameObject::find_object_of_type() {
    return World::current().find_of_type<T>();
}

template <typename T>
std::vector<T*> GameObject::find_objects_of_type() {
    return World::current().find_all_of_type<T>();
}

}  // namespace kv
