// Baking a course-sized navigation mesh: a 12 m x 250 m strip with side walls, stage walls and
// a dozen obstacle boxes. The race scene bakes one when it loads; the budget is 100 ms.
#include <benchmark/benchmark.h>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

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

BENCHMARK_MAIN();
