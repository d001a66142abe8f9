/*
 * Names the light's fields for the type registry and picks the light to use. Activation changes
 * keep the world's live list current, and main() searches that list on each call.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"

namespace kv {

void Light::describe(TypeInfo<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadow_strength", &Light::shadow_strength)
        .field("shadow_distance", &Light::shadow_distance)
        .field("ambient_sky", &Light::ambient_sky)
        .field("ambient_ground", &Light::ambient_ground);
}

LiveList<Light>& Light::live() {
    return live_list<Light, &Light::live_index_>();
}

void Light::on_activation_changed(bool active) {
    live().update(this, active);
}

Light* Light::main() {
    Light* first = nullptr;
    live().for_each([&](Light* l) {
        // The list's order shifts when entries are removed, so comparing ids keeps the choice
        // independent of it.
        if (!first || l->instance_id() < first->instance_id()) first = l;
    });
    return first;
}

Vec3 Light::direction() const {
    const Transform* t = transform();
    // Without a transform the light shines straight down.
    return t ? glm::normalize(t->forward()) : Vec3(0, -1, 0);
}

}  // namespace kv
