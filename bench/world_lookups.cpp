// World look-ups over 1,000 and 10,000 live objects: the first and every object with a tag, the
// first object with a name, the first and every component of a type. Objects sit in threes (a
// root and two children), a tenth carry one of ten tags, one in fifty a rare component; one in a
// hundred has a hidden look-alike (same name, tag and a component) under a hidden root, as
// prefab copies put away are. Each sought object is the last made of its kind.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace kv;

namespace {
struct Common : Component {};
struct Rare : Component {};
struct Sole : Component {};

struct Scene {
    explicit Scene(int n) {
        world.make_current();
        GameObject* hidden = world.create_object("hidden");
        hidden->set_active(false);
        GameObject* parent = nullptr;
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.create_object("obj" + std::to_string(i));
            if (i % 3 == 0)
                parent = go;
            else
                go->transform()->set_parent(parent->transform(), false);
            if (i % 10 == 0) go->set_tag("tag" + std::to_string(i / 10 % 10));
            go->add_component<Common>();
            if (i % 50 == 0) go->add_component<Rare>();
            // Hidden look-alikes that a look-up must pass over.
            if (i % 100 == 0) {
                GameObject* twin = world.create_object("obj" + std::to_string(n - 1));
                twin->set_tag("Finish");
                twin->add_component<Sole>();
                twin->transform()->set_parent(hidden->transform(), false);
            }
        }
        // The only live one of its kind, and the last object made.
        GameObject* last = world.create_object("last");
        last->set_tag("Finish");
        last->add_component<Sole>();
    }
    World world;
};

template <typename F>
void run(benchmark::State& state, F&& look) {
    Scene scene(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(look());
}

void BM_FindWithTag(benchmark::State& s) {
    run(s, [] { return GameObject::find_with_tag("Finish"); });
}
void BM_FindAllWithTag(benchmark::State& s) {
    run(s, [] { return GameObject::find_all_with_tag("tag3").size(); });
}
void BM_FindByName(benchmark::State& s) {
    const std::string name = "obj" + std::to_string(s.range(0) - 1);  // the last one made
    run(s, [&] { return GameObject::find(name); });
}
void BM_FindObjectOfType(benchmark::State& s) {
    run(s, [] { return GameObject::find_object_of_type<Sole>(); });
}
void BM_FindObjectsOfType(benchmark::State& s) {
    run(s, [] { return GameObject::find_objects_of_type<Rare>().size(); });
}
}  // namespace

BENCHMARK(BM_FindWithTag)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindAllWithTag)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindByName)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindObjectOfType)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FindObjectsOfType)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
