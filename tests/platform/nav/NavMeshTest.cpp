/*
 * Bakes navigation meshes from small hand-made ground shapes and checks what comes back. Input
 * goes in as vertices and triangle indices, or as a NavGeometry through the fixture's bake; the
 * result is either a one-line error or a mesh that is then asked for nearest points and paths. The
 * expected values are worked out from the shape's own measurements, with small tolerances. Each
 * test builds its own mesh, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavFixtures.h"

using namespace kv;

using navtest::bake;

namespace {

TEST(NavMeshBake, RejectsBadInputWithOneClearError) {
    const std::vector<Vec3> quad = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    const std::vector<int> two_tris = {0, 2, 1, 0, 3, 2};
    NavBakeSettings zero_cells;
    zero_cells.cell_size = 0;
    NavBakeSettings huge_grid;
    // The quad is 10 wide and 10 deep, so this asks for 20,000 cells along each side, 400 million
    // in all.
    huge_grid.cell_size = 0.0005f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        NavBakeSettings settings;
        const char* message;
    };
    // Each case has a single fault, so the message shows which check spoke. In the last one the
    // strip is 0.6 wide: an agent radius above 0.3 taken off both edges leaves no floor, although
    // the triangles themselves are valid.
    const Case cases[] = {
        {"empty", {}, {}, {}, "no geometry"},
        {"partial triangle", quad, {0, 2}, {}, "whole triangles"},
        {"index out of range", quad, {0, 2, 7}, {}, "index 7"},
        {"negative index", quad, {0, -1, 2}, {}, "index -1"},
        {"nan vertex", {{0, 0, 0}, {nan, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}, "finite"},
        {"zero cell size", quad, two_tris, zero_cells, "positive"},
        {"grid too large", quad, two_tris, huge_grid, "too large"},
        {"too narrow for the agent", {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 10}, {-0.3f, 0, 10}},
         two_tris, {}, "no walkable surface"},
    };
    for (const Case& c : cases) {
        Result<NavMesh> r = NavMesh::bake(c.vertices, c.indices, c.settings);
        ASSERT_FALSE(r.ok()) << c.name;
        // Matches just a piece of the message, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.name << ": " << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos) << c.name;
    }
}

TEST(NavMeshBake, FloorLiesOnTheSurfaceItWasBakedFrom) {
    // Heights that fall on, just off and between voxel boundaries, and a 20 degree ramp.
    struct Case {
        const char* name;
        float y0;     // height at z = -5
        float slope;  // rise per metre along z
    };
    // The ramp rises by tan(20°), about 0.364 per metre, so its floor climbs from 0 at z = -5 to
    // about 3.64 at z = 5.
    const Case cases[] = {
        {"on a cell boundary", 1.0f, 0},
        {"between cells", 0.37f, 0},
        {"below zero", -2.25f, 0},
        {"ramp", 0.0f, std::tan(glm::radians(20.0f))},
    };
    for (const Case& c : cases) {
        // Used both to build the quad and to predict the answers. On the ramp at z = -2.7 it gives
        // 2.3 * 0.364, about 0.84.
        auto height = [&](float z) { return c.y0 + (z + 5) * c.slope; };
        const std::vector<Vec3> quad = {
            {-5, height(-5), -5}, {5, height(-5), -5}, {5, height(5), 5}, {-5, height(5), 5}};
        // Wound downward on purpose: Recast reads the slope, not the winding, for a floor.
        Result<NavMesh> r = NavMesh::bake(quad, {0, 2, 1, 0, 3, 2});
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
        EXPECT_GT(r->polygon_count(), 0);
        for (const Vec3 probe : {Vec3(0, 0, 0), Vec3(1.3f, 0, -2.7f), Vec3(-3.1f, 0, 3.9f)}) {
            // The probe starts one metre above the floor, so the returned height must come from
            // the mesh and cannot be the input echoed back.
            const std::optional<Vec3> p = r->nearest_point(probe + Vec3(0, height(probe.z) + 1, 0));
            ASSERT_TRUE(p.has_value()) << c.name;
            EXPECT_NEAR(p->x, probe.x, 1e-3f) << c.name;
            // On the ramp this shows that the answer lies straight below the probe. The closest
            // point in space would be about 0.32 uphill (cos 20° * sin 20°), far outside the
            // tolerance.
            EXPECT_NEAR(p->z, probe.z, 1e-3f) << c.name;
            EXPECT_NEAR(p->y, height(probe.z), 0.02f) << c.name << " at z " << probe.z;
        }
    }
}

// A default-constructed mesh can be queried: the answers are an empty optional and a path with no
// corners.
TEST(NavMeshQueries, EmptyMeshAnswersNothing) {
    NavMesh none;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.nearest_point(Vec3(0)).has_value());
    EXPECT_TRUE(none.find_path(Vec3(0), Vec3(1)).corners.empty());
}

TEST(NavMeshQueries, PathGoesRoundTheWallThroughTheGap) {
    const NavMesh mesh = bake(navtest::walled_strip());
    const Vec3 from(-2, 0, 5), to(-2, 0, 25);
    const NavPath path = mesh.find_path(from, to);
    ASSERT_TRUE(path.complete);
    // A straight walk has two corners, start and end; a third means that the path turns.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::length(path.corners.front() - from), 0, 0.05f);
    EXPECT_NEAR(glm::length(path.corners.back() - to), 0, 0.05f);
    // Every crossing of the wall's line lies in the gap, clear of the wall by the agent radius.
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        // A positive product means both ends are on the same side of z = 15. A segment that just
        // touches the line gives 0 and is checked too.
        if ((a.z - 15) * (b.z - 15) > 0) continue;
        // Interpolates x where the segment meets z = 15. From (-2, 5) to (1.4, 15) it gives -2 +
        // 3.4 * 10 / 10 = 1.4, just beyond the 1.35 limit below.
        const float x = a.x + (b.x - a.x) * (15 - a.z) / (b.z - a.z);
        EXPECT_GT(x, 1.0f + 0.35f) << "crosses the wall at x = " << x;
        EXPECT_LT(x, 3.0f - 0.35f);
    }
    // Two equal legs, each 3.4 across (x from -2 to 1.4, just inside the gap) and 10 along: 2 *
    // 10.56 = 21.12, against 20 for the straight line through the wall.
    const float detour = 2 * std::sqrt(3.4f * 3.4f + 10 * 10.0f);
    EXPECT_GT(path.length(), 20.5f);
    EXPECT_NEAR(path.length(), detour, 0.6f);
}

TEST(NavMeshQueries, NearestPointKeepsClearOfWallsAndOffBlockingTops) {
    NavGeometry g = navtest::strip(10, 10);
    // The arguments are centre and half extents: this crate spans x -4 to -1 and z 3.5 to 6.5,
    // with its top at y = 1.
    g.add_box(Vec3(-2.5f, 0.5f, 5), Vec3(1.5f, 0.5f, 1.5f), true);   // a walkable crate
    g.add_box(Vec3(2.5f, 0.5f, 5), Vec3(1.5f, 0.5f, 1.5f), false);   // a blocking crate
    const NavMesh mesh = bake(g);

    const std::optional<Vec3> on_walkable = mesh.nearest_point(Vec3(-2.5f, 1.2f, 5));
    ASSERT_TRUE(on_walkable);
    EXPECT_NEAR(on_walkable->y, 1.0f, 0.15f) << "the walkable crate's top is floor";

    // The probe hangs 0.2 above the crate's top, so a result at floor level means the much nearer
    // top was passed over.
    const std::optional<Vec3> by_blocking = mesh.nearest_point(Vec3(2.5f, 1.2f, 5));
    ASSERT_TRUE(by_blocking);
    EXPECT_NEAR(by_blocking->y, 0.0f, 0.15f) << "the blocking crate's top is not";
    const Vec3 d = glm::abs(*by_blocking - Vec3(2.5f, 0, 5));
    // Being more than 1.8 from the centre along one axis is enough to be outside the crate's
    // footprint grown by 0.3. A point at x = 0.65, z = 5 has d.x = 1.85 and passes, though d.z is
    // 0.
    EXPECT_TRUE(d.x > 1.5f + 0.3f || d.z > 1.5f + 0.3f) << "kept a radius away from the crate";

    EXPECT_FALSE(mesh.nearest_point(Vec3(50, 0, 50)).has_value());
    // The same point finds floor once the search reach is 60, since the ground ends at z = 10, 40
    // short of it. The default reach does not get that far.
    EXPECT_TRUE(mesh.nearest_point(Vec3(50, 0, 50), Vec3(60)).has_value());
}

TEST(NavMeshQueries, UnreachableTargetGivesPartialPathEndingNearest) {
    NavGeometry g = navtest::strip(4, 10);
    g.add_box(Vec3(0, -0.5f, 16), Vec3(2, 0.5f, 2));  // an island beyond a 4 m gap
    const NavMesh mesh = bake(g);
    const NavPath path = mesh.find_path(Vec3(0, 0, 2), Vec3(0, 0, 16));
    ASSERT_FALSE(path.corners.empty());
    EXPECT_FALSE(path.complete);
    // The strip ends at z = 10 and the walkable area stops an agent radius before that, so the
    // last corner falls between 9 and 10.
    EXPECT_LT(path.corners.back().z, 10.0f);
    EXPECT_GT(path.corners.back().z, 9.0f);
}

}  // namespace

// A ground scaled to 1e9 made the grid size wrap negative, pass the limit and loop for ever.
TEST(NavMeshBake, AHugeGroundIsRefusedWithOneLineNotBakedForEver) {
    // 1e38 probes the float range: the width of 2e38 still fits, but dividing it by a cell size
    // under about 0.58 overflows to infinity, which must be refused as too large as well.
    for (float side : {1e9f, 3e5f, 1e38f}) {
        SCOPED_TRACE(side);
        const std::vector<Vec3> v = {{-side, 0, -side}, {side, 0, -side}, {side, 0, side},
                                     {-side, 0, side}};
        auto mesh = NavMesh::bake(v, {0, 2, 1, 0, 3, 2});
        ASSERT_FALSE(mesh);
        EXPECT_NE(mesh.error().find("too large"), std::string::npos) << mesh.error();
        EXPECT_EQ(mesh.error().find('\n'), std::string::npos);
    }
}
