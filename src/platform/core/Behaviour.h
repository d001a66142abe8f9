#pragma once
// Behaviour: the base of game logic attached to an object. Every hook is optional. The frame
// loop calls them in the order written in platform/app/FrameLoop.h.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace kv {

class Collider;
struct Collision;
struct ControllerColliderHit;

class Behaviour : public Component {
public:
    // Lifecycle.
    /// Once, when the object is first active after creation (before on_enable).
    virtual void awake() {}
    /// Each time the behaviour becomes active and enabled.
    virtual void on_enable() {}
    /// Once, before the first update.
    virtual void start() {}
    // The per-frame hooks' empty defaults note that they are empty, so the frame's passes skip
    // them from then on (an override must not call these).
    /// Once per frame.
    virtual void update() { skips_ |= kSkipUpdate; }
    /// Once per fixed step (0.02 s), before the physics step.
    virtual void fixed_update() { skips_ |= kSkipFixedUpdate; }
    /// Once per frame, after animation.
    virtual void late_update() { skips_ |= kSkipLateUpdate; }
    /// Each time the behaviour stops being active and enabled.
    virtual void on_disable() {}
    /// Once, when the behaviour or its object is destroyed.
    virtual void on_destroy() {}

    // Physics (after each fixed step; controller hits during CharacterController::move).
    virtual void on_trigger_enter(Collider* other) {}
    virtual void on_trigger_stay(Collider* other) {}
    virtual void on_trigger_exit(Collider* other) {}
    virtual void on_collision_enter(const Collision& c) {}
    virtual void on_collision_stay(const Collision& c) {}
    virtual void on_collision_exit(const Collision& c) {}
    virtual void on_controller_collider_hit(const ControllerColliderHit& hit) {}

    /// Starts a routine owned by this behaviour; it runs at once up to its first wait.
    void start_routine(Routine r);
    /// Stops every routine of this behaviour.
    void stop_all_routines() { routines_.stop_all(); }
    /// Routines still running (tests read it).
    int routine_count() const { return routines_.count(); }

    /// True once start() has run.
    bool started() const { return started_; }

protected:
    void on_activation_changed(bool active) override;

private:
    friend class World;
    friend class GameObject;
    enum : unsigned char { kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4 };
    RoutineRunner routines_;
    unsigned char skips_ = 0;  // per-frame hooks found empty
    bool started_ = false;
    bool awoken_ = false;
};

}  // namespace kv
