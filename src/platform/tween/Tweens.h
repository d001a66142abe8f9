#pragma once
// Tweens: starts tweens for game code. Each runs over a duration in game seconds with the
// default easing (Ease::out_quad) unless set, lands exactly on its end value on the frame its
// time runs out and then runs its completion action once. A tween bound to an object dies
// quietly with it: once the object is destroyed the tween is dropped, its action never runs.
// A null target makes no tween and returns an empty handle.
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace kv {

class Transform;

class Tweens {
public:
    /// Moves the transform's world position to `to`, starting from where it is when it starts.
    static Tween move(Ref<Transform> target, const Vec3& to, float duration);
    /// Moves the transform's local position to `to`.
    static Tween local_move(Ref<Transform> target, const Vec3& to, float duration);
    /// Scales the transform's local scale to `to`.
    static Tween local_scale(Ref<Transform> target, const Vec3& to, float duration);
    /// Scales the transform's local scale uniformly to `to`.
    static Tween local_scale(Ref<Transform> target, float to, float duration);
    /// Hands each value from `from` to `to` to `setter`; bound to no object.
    static Tween value(float from, float to, float duration, std::function<void(float)> setter);
    /// Like value, but dies with `target`.
    static Tween value(Object* target, float from, float to, float duration,
                       std::function<void(float)> setter);
    /// Tweens a property of `target` from what `getter` reads when it starts to `to`.
    static Tween to(Object* target, std::function<float()> getter,
                    std::function<void(float)> setter, float to, float duration);
    /// Hands the eased progress (0 to exactly 1 on the last frame) to `apply`; dies with target.
    static Tween custom(Object* target, float duration, std::function<void(float t)> apply);
};

}  // namespace kv
