/*
 * Answers for a component through its owner: without one, it has no transform and is not active.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace kv {

Transform* Component::transform() const {
    return owner_ ? owner_->transform() : nullptr;
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !is_destroyed() && owner_ && owner_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
    // Setting the same value again returns before any refresh.
    if (enabled_ == on) return;
    enabled_ = on;
    if (on && owner_ && owner_->world()) owner_->world()->note_enabled();
    if (owner_) owner_->refresh_hierarchy_activation();
}

}  // namespace kv
