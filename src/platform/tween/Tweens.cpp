/*
 * Turns each request for a tween into a TweenRecord, hands it to TweenSystem::add and wraps the
 * result in a Tween handle. The transform calls share one path that stores a target and an end
 * value, while the others store callbacks that write the value. Where a target is required, a null
 * or destroyed one ends the call early with an empty handle, before a record is made.
 */
#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenRecord.h"
#include "platform/tween/TweenSystem.h"

namespace kv {

namespace {
// bound keeps the fact that a target was given at all, separately from the target itself.
std::unique_ptr<TweenRecord> make_record(TweenKind kind, Object* target, float duration) {
    auto r = std::make_unique<TweenRecord>();
    r->kind = kind;
    r->target = target;
    r->bound = target != nullptr;
    // Only a Component has a game object to record; for null or another kind of Object the cast
    // yields null and owner keeps its default.
    if (auto* c = dynamic_cast<Component*>(target)) r->owner = c->game_object();
    // Zero, negative and NaN durations become 0, since NaN fails the comparison too.
    r->duration = duration > 0.0f ? duration : 0.0f;
    return r;
}

Tween transform_tween(TweenKind kind, const Ref<Transform>& target, const Vec3& to, float d) {
    Transform* t = target.get();
    if (!t) return Tween();
    auto r = make_record(kind, t, d);
    // Only the end is stored, so the start is not fixed at the time of this call.
    r->to = to;
    return Tween(TweenSystem::add(std::move(r)));
}
}  // namespace

Tween Tweens::move(Ref<Transform> target, const Vec3& to, float duration) {
    return transform_tween(TweenKind::position, target, to, duration);
}

Tween Tweens::local_move(Ref<Transform> target, const Vec3& to, float duration) {
    return transform_tween(TweenKind::local_position, target, to, duration);
}

Tween Tweens::local_scale(Ref<Transform> target, const Vec3& to, float duration) {
    return transform_tween(TweenKind::local_scale, target, to, duration);
}

Tween Tweens::local_scale(Ref<Transform> target, float to, float duration) {
    // One number fills all three axes: 2 becomes (2, 2, 2).
    return transform_tween(TweenKind::local_scale, target, Vec3(to), duration);
}

Tween Tweens::value(float from, float to, float duration, std::function<void(float)> setter) {
    auto r = make_record(TweenKind::value, nullptr, duration);
    r->from.x = from;
    r->to.x = to;
    r->write = std::move(setter);
    return Tween(TweenSystem::add(std::move(r)));
}

Tween Tweens::value(Object* target, float from, float to, float duration,
                    std::function<void(float)> setter) {
    if (!target || target->is_destroyed()) return Tween();
    auto r = make_record(TweenKind::value, target, duration);
    r->from.x = from;
    r->to.x = to;
    r->write = std::move(setter);
    return Tween(TweenSystem::add(std::move(r)));
}

Tween Tweens::to(Object* target, std::function<float()> getter, std::function<void(float)> setter,
                 float to, float duration) {
    if (!target || target->is_destroyed()) return Tween();
    auto r = make_record(TweenKind::value, target, duration);
    // No from is stored, unlike in value: the getter supplies the start.
    r->read = std::move(getter);
    r->to.x = to;
    r->write = std::move(setter);
    return Tween(TweenSystem::add(std::move(r)));
}

Tween Tweens::custom(Object* target, float duration, std::function<void(float t)> apply) {
    if (!target || target->is_destroyed()) return Tween();
    auto r = make_record(TweenKind::progress, target, duration);
    r->write = std::move(apply);
    return Tween(TweenSystem::add(std::move(r)));
}

}  // namespace kv
