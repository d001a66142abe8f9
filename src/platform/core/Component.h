#pragma once
// Component: a part attached to one GameObject. Behaviours (game logic) derive from Behaviour;
// engine components (colliders, renderers, ...) derive from Component directly.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace kv {

class GameObject;
class Transform;
struct TypeDesc;

class Component : public Object {
public:
    ~Component() override = default;

    /// The object this component is attached to (valid while the component lives).
    GameObject* game_object() const { return owner_; }
    /// The owner's transform.
    Transform* transform() const;
    /// The registered type of this component (null for unregistered helper types).
    const TypeDesc* type_desc() const { return type_; }
    /// Per-component enabled flag; for behaviours it gates every hook.
    bool enabled() const { return enabled_; }
    /// Enables or disables the component; behaviours get on_enable / on_disable.
    void set_enabled(bool on);
    /// True when enabled and the owner is active in the hierarchy.
    bool is_active_and_enabled() const;

    /// Finds a component of type T on the same object.
    template <typename T>
    T* get_component() const;

protected:
    /// Called when the enabled state as seen by the scene changes (owner active and enabled).
    virtual void on_activation_changed(bool active) {}

private:
    friend class GameObject;
    friend class World;
    friend class Registry;
    GameObject* owner_ = nullptr;
    const TypeDesc* type_ = nullptr;
    bool enabled_ = true;
    bool live_active_ = false;  // last state reported through on_activation_changed
};

}  // namespace kv
