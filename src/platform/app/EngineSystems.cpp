#include <memory>

#include "platform/ads/AdNetwork.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/app/App.h"
#include "platform/app/FrameLoop.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace kv {

// Each engine module registers its component types here and hooks its systems into the frame
// loop at the phase its work belongs to (the order itself is FrameLoop's).

void register_engine_types(Registry& r) {
    register_core_types(r);
    register_physics_types(r);
    register_render_types(r);
    register_anim_types(r);
    register_audio_types(r);
    register_ui_types(r);
    register_nav_types(r);
}

void install_engine_systems(FrameLoop& loop) {
    // The physics of the loop's world (current now) lives as long as the loop's hooks do.
    auto physics = std::make_shared<PhysicsSystem>(World::current());
    loop.add_hook(FramePhase::physics_step, [physics](float dt) { physics->step(dt); });
    loop.add_hook(FramePhase::physics_events, [physics](float) { physics->dispatch_events(); });
    auto ui = std::make_shared<UiSystem>();
    loop.add_hook(FramePhase::ui, [ui](float dt) { ui->update(dt); });
    loop.add_hook(FramePhase::tweens, [](float dt) { TweenSystem::step(dt); });
    loop.add_hook(FramePhase::navigation, [](float dt) { NavSystem::current().update(dt); });
    loop.add_hook(FramePhase::animation, [](float dt) { AnimatorSystem::step(dt); });
    // A new loop is a new run of the app: the ad network starts afresh. Its clock follows the
    // frames' time even while the game is paused, as an ad on screen counts down over a pause.
    AdNetwork::reset();
    loop.add_hook(FramePhase::input, [](float dt) { AdNetwork::tick(dt); });
    // Sound moves on once the frame's game logic has started or stopped its voices.
    loop.add_hook(FramePhase::end_of_frame, [](float dt) { AudioSystem::current().update(dt); });
}

}  // namespace kv
