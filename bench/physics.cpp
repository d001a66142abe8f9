// The physics system in a race-sized scene: a floor, 200 dynamic crates resting in piles (so
// most of them touch something every step), 100 static dumbbell-sized spheres and 20 trigger
// zones, with a behaviour on every crate hearing its collisions.
//   BM_PhysicsStep200: one fixed step (poses in, simulate, poses out) and its callbacks.
//   BM_ControllerMove: one character-controller move across the piles' scene.
//   BM_OverlapSphere / BM_RayCast: one query each, as the hero makes them every step.
//   BM_RaceSceneStep / BM_RaceSceneOverlap: the same on the race scene as it loads.
#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
class Listener : public Behaviour {
public:
    int heard = 0;
    void on_collision_stay(const Collision&) override { ++heard; }
    void on_trigger_stay(Collider*) override { ++heard; }
};

template <typename T>
T* add(World& w, const char* name, const Vec3& pos, int layer = 0) {
    GameObject* go = w.create_object(name);
    go->transform()->set_position(pos);
    go->set_layer(layer);
    return go->add_component<T>();
}

struct Yard {
    World world;
    std::unique_ptr<PhysicsSystem> physics;
    CharacterController* hero = nullptr;

    Yard() {
        world.make_current();
        physics = std::make_unique<PhysicsSystem>(world);
        add<BoxCollider>(world, "Floor", Vec3(0, -0.5f, 0))->size = Vec3(200, 1, 200);
        // 50 piles of four crates.
        for (int i = 0; i < 200; ++i) {
            const int pile = i / 4, level = i % 4;
            Vec3 p(float(pile % 10) * 3.0f - 15.0f, 0.5f + float(level) * 1.05f,
                   float(pile / 10) * 3.0f + 5.0f);
            auto* box = add<BoxCollider>(world, "Crate", p, 9);
            box->game_object()->add_component<Rigidbody>();
            box->game_object()->add_component<Listener>();
        }
        for (int i = 0; i < 100; ++i)
            add<SphereCollider>(
                world, "Dumbbell",
                Vec3(float(i % 20) * 1.5f - 15.0f, 0.5f, -float(i / 20) * 2.0f - 2.0f), 8)
                ->radius = 0.3f;
        for (int i = 0; i < 20; ++i) {
            auto* zone = add<BoxCollider>(world, "Zone", Vec3(float(i) * 4.0f - 40.0f, 1, 30));
            zone->is_trigger = true;
            zone->size = Vec3(2.0f);
        }
        hero = add<CharacterController>(world, "Hero", Vec3(0, 0.08f, -1));
        hero->center = Vec3(0, 1, 0);
        // Let the piles settle into resting contact.
        for (int i = 0; i < 100; ++i) step();
    }
    void step() {
        physics->step(0.02f);
        physics->dispatch_events();
    }
};

void BM_PhysicsStep200(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) yard.step();
    state.counters["contacts"] = double(yard.physics->world().contacts().size());
}
BENCHMARK(BM_PhysicsStep200)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    Yard yard;
    float x = 0.05f;
    int i = 0;
    for (auto _ : state) {
        if (++i % 100 == 0) x = -x;  // walk back and forth among the dumbbells
        yard.hero->move(Vec3(x, -0.1f, 0.0f));
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Yard yard;
    size_t found = 0;
    for (auto _ : state) found += Physics::overlap_sphere(Vec3(0, 0.5f, -4), 2.0f, 1u << 8).size();
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

void BM_RayCast(benchmark::State& state) {
    Yard yard;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state)
        hits += Physics::raycast(Vec3(0, 0.5f, 0), Vec3(0, 0, 1), hit, 1.5f + 10.0f, 1u << 9);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RayCast)->Unit(benchmark::kMicrosecond);
void BM_RaceSceneStep(benchmark::State& state) {
    SceneHarness h(register_game_types);
    if (!h.load_scene("GamePlay")) {
        state.SkipWithError(h.last_error().c_str());
        return;
    }
    h.step(60);
    PhysicsSystem* physics = PhysicsSystem::current();
    for (auto _ : state) {
        physics->step(0.02f);
        physics->dispatch_events();
    }
    state.counters["bodies"] = physics->body_count();
}
BENCHMARK(BM_RaceSceneStep)->Unit(benchmark::kMicrosecond);

void BM_RaceSceneOverlap(benchmark::State& state) {
    SceneHarness h(register_game_types);
    if (!h.load_scene("GamePlay")) {
        state.SkipWithError(h.last_error().c_str());
        return;
    }
    h.step(60);
    GameObject* hero = GameObject::find_with_tag("Player");
    const Vec3 at = hero ? hero->transform()->position() : Vec3(0.0f);
    size_t found = 0;
    for (auto _ : state) found += Physics::overlap_sphere(at, 2.0f).size();
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_RaceSceneOverlap)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
