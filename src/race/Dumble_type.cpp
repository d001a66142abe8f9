/*
 * Shows a dumbbell's colour and runs its two flights. Colouring picks a material by the colour's
 * name, and each flight is a tween whose completion either destroys the dumbbell or switches its
 * collider on.
 */
#include "race/Dumble_type.h"

#include <cstring>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace {
constexpr float kTakeFlight = 0.3f;
constexpr float kSlotFlight = 0.5f;

// The slot of mat_circles for a colour name, or -1 for a colour no racer has.
int circle_slot(const char* name) {
    // This order must match the order of mat_circles in the template, as the index found here is
    // used there directly.
    const char* order[] = {"red", "blue", "yellow", "green"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, order[i]) == 0) return i;
    return -1;
}
}  // namespace

void Dumble_type::colored_dumbels_by_type() {
    const int slot = circle_slot(dumbel_color_name(color));
    if (slot < 0) return;
    if (!mesh) {
        Log::errorf("Dumble_type on '{}': no mesh renderer set in 'mesh'", game_object()->name());
        return;
    }
    if (slot >= int(mat_circles.size()) || !mat_circles[slot]) {
        Log::errorf("Dumble_type on '{}': mat_circles has no material in slot {} for {}",
                    game_object()->name(), slot, dumbel_color_name(color));
        return;
    }
    mesh->set_material(mat_circles[slot]);
}

void Dumble_type::move_to_player_pos(Vec3 pos) {
    Ref<GameObject> self = game_object();
    // The callback holds a Ref and tests it, since the dumbbell may be destroyed before the flight
    // ends.
    Tweens::local_move(transform(), pos, kTakeFlight).set_ease(Ease::linear).on_complete([self] {
        if (self) World::current().destroy(self.get());
    });
}

void Dumble_type::move_to_empty_position(Vec3 pos) {
    Ref<GameObject> self = game_object();
    Tweens::move(transform(), pos, kSlotFlight).set_ease(Ease::linear).on_complete([self] {
        if (!self) return;
        // The collider is enabled only on arrival, so this flight does not itself make the
        // dumbbell touchable midway.
        if (auto* capsule = self->get_component<CapsuleCollider>()) capsule->set_enabled(true);
    });
}
