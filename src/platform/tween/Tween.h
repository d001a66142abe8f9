#pragma once
// Tween: a handle to a tween, to configure it right after it is made
// (Tweens::move(...).set_ease(Ease::linear).on_complete(...)) or to kill it later. The handle may
// outlive its tween; calls on a finished or killed tween do nothing.
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace kv {

class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : id_(id) {}

    /// Sets the easing curve (Ease::out_quad unless set).
    Tween& set_ease(Ease e);
    /// Sets the action run once when the end value is reached (never when killed or orphaned).
    Tween& on_complete(std::function<void()> action);
    /// Waits this many game seconds before starting; start values are read when it starts.
    Tween& set_delay(float seconds);
    /// Stops the tween where it is, without running its completion action.
    void kill();
    /// True while the tween is waiting or running.
    bool is_active() const;
    /// The tween's id (0 for an empty handle, as returned for a null target).
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

}  // namespace kv
