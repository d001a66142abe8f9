#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"

namespace kv {

void Behaviour::start_routine(Routine r) {
    // A routine cannot run on an inactive behaviour (it would stop at once anyway).
    if (is_destroyed() || !is_active_and_enabled()) return;
    routines_.start(std::move(r));
    if (GameObject* go = game_object(); go && go->world()) go->world()->note_routine_started();
}

void Behaviour::on_activation_changed(bool active) {
    if (active) {
        on_enable();
    } else {
        routines_.stop_all();
        on_disable();
    }
}

}  // namespace kv
