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
inline void register_scene_types(kv::World& world) {
    kv::Registry& r = world.types();
    kv::register_core_types(r);
    kv::register_physics_types(r);
    kv::register_render_types(r);
    kv::register_anim_types(r);
    kv::register_audio_types(r);
    kv::register_ui_types(r);
}

}  // namespace fuzz
