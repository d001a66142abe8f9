#pragma once
// The component types the scene and prefab targets register.
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace fuzz {

/// The component types a scene or prefab file may name, as the game registers them (the
/// navigation types aside: baking needs a running scene), in a world's own registry.
inline void register_scene_types(World& world) {
    Registry& r = world.types();
    register_core_types(r);
    register_physics_types(r);
    register_render_types(r);
    register_anim_types(r);
    register_audio_types(r);
    register_ui_types(r);
}

}  // namespace fuzz
