/*
 * Each call looks its record up again by id in the current world instead of keeping a pointer,
 * since the record is freed once its tween ends.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/TweenRecord.h"
#include "platform/tween/TweenSystem.h"

namespace kv {

Tween& Tween::set_ease(Ease e) {
    if (TweenRecord* r = TweenSystem::find(id_)) r->ease = e;
    return *this;
}

Tween& Tween::on_complete(std::function<void()> action) {
    if (TweenRecord* r = TweenSystem::find(id_)) r->on_complete = std::move(action);
    return *this;
}

Tween& Tween::set_delay(float seconds) {
    TweenRecord* r = TweenSystem::find(id_);
    // A delay only means something before the tween has started moving.
    if (r && !r->started) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

void Tween::kill() {
    // Only marks the record: find skips it from now on, and the step erases it after its walk.
    if (TweenRecord* r = TweenSystem::find(id_)) r->dead = true;
}

bool Tween::is_active() const {
    return TweenSystem::find(id_) != nullptr;
}

}  // namespace kv
