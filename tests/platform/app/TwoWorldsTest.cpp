#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"

using namespace kv;

namespace {
// What the frame's systems find in the current world.
struct SystemProbe {
    const char* what;
    std::function<std::string()> read;
    const char* in_a;  // the world that has them
    const char* in_b;  // a second world, empty but for its physics
};

std::string owner_name(const Component* c) {
    return c ? c->game_object()->name() : "none";
}

const SystemProbe kSystemProbes[] = {
    {"the main camera", [] { return owner_name(Camera::main()); }, "Eye", "none"},
    {"the main light", [] { return owner_name(Light::main()); }, "Sun", "none"},
    {"canvases", [] { return std::to_string(Canvas::active_canvases().size()); }, "1", "0"},
    {"mesh renderers", [] { return std::to_string(MeshRenderer::live().size()); }, "1", "0"},
    {"layers 10 and 11 touch",
     [] { return PhysicsSystem::current()->world().layers_collide(10, 11) ? "yes" : "no"; }, "no",
     "yes"},
};
}  // namespace

// Two worlds in one process: the cameras, lights, canvases and renderers one of them has, and
// the layer pairs its run ignores, never show in the other.
TEST(TwoWorlds, EachSeesOnlyItsOwnCamerasLightsCanvasesRenderersAndLayerMatrix) {
    World a;
    a.make_current();
    PhysicsSystem physics_a(a);
    a.create_object("Eye")->add_component<Camera>();
    a.create_object("Sun")->add_component<Light>();
    a.create_object("Hud")->add_component<Canvas>();
    a.create_object("Box")->add_component<MeshRenderer>();
    Physics::ignore_layer_collision(10, 11);

    World b;
    b.make_current();
    PhysicsSystem physics_b(b);
    for (const SystemProbe& p : kSystemProbes) EXPECT_EQ(p.read(), p.in_b) << p.what << ", in b";
    a.make_current();
    for (const SystemProbe& p : kSystemProbes) EXPECT_EQ(p.read(), p.in_a) << p.what << ", in a";
}
