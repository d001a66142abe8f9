// Advancing the race's animators: eight puppets (four racers, four pets) with six parts each,
// as a race frame does. The step should stay a few microseconds of the 1 ms frame budget.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/app/App.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/scene_io/SceneLoader.h"

using namespace kv;

// Times one animation step over a scene of n puppets, run with 8 and 64. The scene is written as
// JSON text, loaded into a fresh World made current beforehand, and every Animator is started
// before the timed loop, so loading and starting stay out of the figures.
static std::string puppets(int n) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        // Even indices race and odd ones are pets, so n = 8 gives four of each.
        const std::string controller = i % 2 ? "anim/Pet.json" : "anim/Racer.json";
        if (i) s += ",";
        // The index goes into every id, so puppet 3 owns m3, t3, h3 and so on without clashes.
        s += R"({"id": "m)" + id + R"(", "name": "Model", "components": [{"type": "Animator",)";
        s += R"("fields": {"controller": ")" + controller + R"("}}], "children": [)";
        s += R"({"id": "t)" + id + R"(", "name": "torso", "children": [)";
        s += R"({"id": "h)" + id + R"(", "name": "head"}, {"id": "al)" + id +
             R"(", "name": "arm_l"},)";
        // This closes the torso, so the legs hang from the root beside it.
        s += R"({"id": "ar)" + id + R"(", "name": "arm_r"}]},)";
        s += R"({"id": "ll)" + id + R"(", "name": "leg_l"}, {"id": "lr)" + id +
             R"(", "name": "leg_r"}]})";
    }
    return s + "]}";
}

static void BM_AnimatorStep(benchmark::State& state) {
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/assets");
    World world;
    world.make_current();
    register_engine_types(world.types());
    auto loaded = SceneLoader::load_scene_text(world, puppets(int(state.range(0))), "bench");
    if (!loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    for (Animator* a : GameObject::find_objects_of_type<Animator>()) a->Play("run");
    for (auto _ : state) AnimatorSystem::step(1.0f / 60.0f);
    // Counting puppets rather than steps makes the rates for 8 and 64 comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Both calls need the World alive, so they run before it leaves scope.
    world.replace_scene("");
    SceneLoader::forget_world(world);
}
BENCHMARK(BM_AnimatorStep)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
