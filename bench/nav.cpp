// Baking navigation meshes: the race scene itself (what the game bakes on a worker when it
// loads; the budget is 100 ms) and reading its geometry (what its first frame does), and a
// course-sized stand-in: a 12 m x 250 m strip with side walls, stage walls and a dozen obstacle
// boxes. Also a path along the course and a frame of four racers, and the race scene's tiles
// read back from a kept bake (what a later run of the same course does instead of baking).
#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavSystem.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

static void BM_BakeRaceScene(benchmark::State& state) {
    SceneHarness h(register_game_types);
    if (!h.load_scene("GamePlay")) {
        state.SkipWithError(h.last_error().c_str());
        return;
    }
    const NavGeometry g = NavSystem::scene_geometry(h.world());
    int polys = 0;
    for (auto _ : state) {
        Result<NavMesh> mesh = NavSystem::bake_scene(h.world());
        if (!mesh.ok()) {
            state.SkipWithError(mesh.error().c_str());
            return;
        }
        polys = mesh->polygon_count();
        benchmark::DoNotOptimize(polys);
    }
    state.counters["triangles"] = g.triangle_count();
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeRaceScene)->Unit(benchmark::kMillisecond);

// The same course on a later run: its tiles read back from the data folder's kept bake.
static void BM_KeptRaceScene(benchmark::State& state) {
    SceneHarness h(register_game_types);
    if (!h.load_scene("GamePlay")) {
        state.SkipWithError(h.last_error().c_str());
        return;
    }
    const NavGeometry g = NavSystem::scene_geometry(h.world());
    const NavBakeSettings s = NavSystem::scene_settings(h.world());
    const std::string folder = h.data_dir() + "/navmesh-bench";
    const NavBakeCache cache(folder);
    if (!NavMesh::bake(g, s, cache).ok()) {  // keeps the tiles
        state.SkipWithError("the course did not bake");
        return;
    }
    bool kept = true;
    for (auto _ : state) {
        NavBakeReport report;
        Result<NavMesh> mesh = NavMesh::bake(g, s, cache, &report);
        kept = kept && mesh.ok() && report.from_cache;
        benchmark::DoNotOptimize(mesh);
    }
    if (!kept) state.SkipWithError("the kept tiles were not used");
}
BENCHMARK(BM_KeptRaceScene)->Unit(benchmark::kMillisecond);

// What the race's first frame still does on the main thread: read the walkable geometry that the
// worker then bakes.
static void BM_RaceSceneGeometry(benchmark::State& state) {
    SceneHarness h(register_game_types);
    if (!h.load_scene("GamePlay")) {
        state.SkipWithError(h.last_error().c_str());
        return;
    }
    int triangles = 0;
    for (auto _ : state) {
        triangles = NavSystem::scene_geometry(h.world()).triangle_count();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_RaceSceneGeometry)->Unit(benchmark::kMicrosecond);

static NavGeometry course() {
    NavGeometry g;
    g.add_box(Vec3(0, -0.5f, 125), Vec3(6, 0.5f, 125));
    g.add_box(Vec3(-6.25f, 1, 125), Vec3(0.25f, 1, 125), false);
    g.add_box(Vec3(6.25f, 1, 125), Vec3(0.25f, 1, 125), false);
    // Stage walls across the course with a gap, alternating sides.
    for (int i = 1; i <= 3; ++i) {
        const float side = i % 2 ? -1.0f : 1.0f;
        g.add_box(Vec3(side * 2.0f, 1, i * 62.5f), Vec3(4, 1, 0.3f), false);
    }
    for (int i = 0; i < 12; ++i) {
        const float x = static_cast<float>((i * 7) % 9) - 4.0f;
        g.add_box(Vec3(x, 0.6f, 12.0f + i * 19.0f), Vec3(0.8f, 0.6f, 0.8f), false);
    }
    return g;
}

static void BM_BakeCourse(benchmark::State& state) {
    const NavGeometry g = course();
    int polys = 0;
    for (auto _ : state) {
        Result<NavMesh> mesh = NavMesh::bake(g);
        if (!mesh.ok()) {
            state.SkipWithError(mesh.error().c_str());
            return;
        }
        polys = mesh->polygon_count();
        benchmark::DoNotOptimize(polys);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeCourse)->Unit(benchmark::kMillisecond);

static void BM_PathAlongCourse(benchmark::State& state) {
    Result<NavMesh> mesh = NavMesh::bake(course());
    if (!mesh.ok()) {
        state.SkipWithError(mesh.error().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(mesh->find_path(Vec3(0, 0, 2), Vec3(0, 0, 248)));
}
BENCHMARK(BM_PathAlongCourse)->Unit(benchmark::kMicrosecond);

// Four racers walking down the course, avoiding each other: one crowd update per iteration.
static void BM_CrowdFrameFourRacers(benchmark::State& state) {
    Result<NavMesh> mesh = NavMesh::bake(course());
    if (!mesh.ok()) {
        state.SkipWithError(mesh.error().c_str());
        return;
    }
    NavCrowd crowd(*mesh);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(crowd.add_agent(Vec3(-3.0f + 2.0f * i, 0, 2), {}));
        crowd.set_destination(ids.back(), Vec3(3.0f - 2.0f * i, 0, 248));
    }
    for (auto _ : state) {
        crowd.update(1.0f / 60.0f);
        benchmark::DoNotOptimize(crowd.remaining_distance(ids[0]));
    }
}
BENCHMARK(BM_CrowdFrameFourRacers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
