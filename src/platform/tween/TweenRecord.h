#pragma once
// TweenRecord: one running tween as the tween system keeps it. Internal to the tween module;
// game code holds a Tween handle instead.
#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace kv {

enum class TweenKind {
    position,  // a transform's world position
    local_position,  // a transform's local position
    local_scale,  // a transform's local scale
    value,  // a number handed to `write`
    progress,  // the eased progress handed to `write`
};

struct TweenRecord {
    uint64_t id = 0;
    TweenKind kind = TweenKind::progress;
    Ref<Object> target;  // a Transform for the transform kinds
    Ref<Object> owner;  // the target's object when the target is a component
    bool bound = false;  // has a target: dropped quietly once the target is gone
    float duration = 0.0f;
    float delay = 0.0f;
    double elapsed = 0.0;  // game seconds since the tween was made, delay included
    Ease ease = Ease::out_quad;
    bool started = false;  // start values read
    bool dead = false;  // finished, killed or dropped; removed at the end of the step
    Vec3 from{0.0f};  // start value (x only for `value`)
    Vec3 to{0.0f};  // end value (x only for `value`)
    std::function<float()> read;  // value: reads the start value when it starts (may be empty)
    std::function<void(float)> write;  // value: takes the value; progress: the eased progress
    std::function<void()> on_complete;  // run once, after the end value is set
};

}  // namespace kv
