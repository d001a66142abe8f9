/*
 * Turns a triangle soup into a tiled Detour navigation mesh and answers nearest-point and path
 * queries on it. The public bake overloads all end in bake_soup, which checks the input, sizes the
 * grid, takes the tiles from the cache or bakes them on a few threads, adds them to the mesh in
 * index order and then moves their vertices onto the source triangles through SurfaceIndex. The
 * query object is made last, so a NavMesh is returned only once each step has succeeded. Copies of
 * a NavMesh share one Impl, and with it the query's search state.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavGeometry.h"

namespace kv {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Recast reads Vec3 arrays as packed floats");

namespace {

// Node pool of one path search. A search that uses it up ends at the best polygon found so far,
// which find_path reports as an incomplete path.
constexpr int k_max_query_nodes = 4096;
constexpr int k_max_path_polys = 2048;
constexpr int k_max_corners = 512;
// Detour's default filter skips a polygon whose flags are 0, so each baked polygon needs at least
// one bit set.
constexpr unsigned short k_walk_flag = 1;
constexpr long long k_max_grid_cells = 16LL * 1024 * 1024;  // keeps a bad cell size from eating RAM

// Recast objects come from Recast's own allocator, so each kind goes back through its matching
// free function instead of delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

Error bake_error(const std::string& what) { return Error{"navigation bake: " + what}; }

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Recast rounds span tops up to the next cell, so a baked floor floats up to a cell height above
// the real one. SurfaceIndex finds the walkable triangle just below a mesh vertex to put it back.
class SurfaceIndex {
public:
    // Works in two passes: the first collects the walkable triangles and their bounds in x and z,
    // the second sorts them into square bins. Walls, blocking triangles and steep slopes are left
    // out, so a vertex is never pulled onto one of them.
    SurfaceIndex(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                 const std::vector<unsigned char>& areas)
        : vertices_(vertices), indices_(indices) {
        std::vector<int> tris;
        for (size_t t = 0; t < areas.size(); ++t) {
            if (areas[t] == RC_NULL_AREA) continue;
            tris.push_back(static_cast<int>(t));
            for (int k = 0; k < 3; ++k) {
                const Vec3& v = corner(static_cast<int>(t), k);
                lo_ = glm::min(lo_, Vec2(v.x, v.z));
                hi_ = glm::max(hi_, Vec2(v.x, v.z));
            }
        }
        // bins_ stays empty, which snap takes as nothing to do. The bounds are still inverted at
        // this point and give no usable grid.
        if (tris.empty()) return;
        // The extra bin holds the remainder: an extent of 10 gives int(10 / 4) + 1 = 3 bins.
        nx_ = std::max(1, static_cast<int>((hi_.x - lo_.x) / k_bin) + 1);
        nz_ = std::max(1, static_cast<int>((hi_.y - lo_.y) / k_bin) + 1);
        bins_.resize(static_cast<size_t>(nx_) * nz_);
        for (int t : tris) {
            Vec2 tlo(1e30f), thi(-1e30f);
            for (int k = 0; k < 3; ++k) {
                const Vec3& v = corner(t, k);
                tlo = glm::min(tlo, Vec2(v.x, v.z));
                thi = glm::max(thi, Vec2(v.x, v.z));
            }
            int x0, z0, x1, z1;
            bin_of(tlo.x, tlo.y, x0, z0);
            bin_of(thi.x, thi.y, x1, z1);
            // A triangle goes into each bin its bounding box touches, so snap has to read only the
            // one bin its point lies in.
            for (int bz = z0; bz <= z1; ++bz)
                for (int bx = x0; bx <= x1; ++bx) bins_[static_cast<size_t>(bz) * nx_ + bx].push_back(t);
        }
    }

    // Lowers p onto the highest walkable surface in [p.y - below, p.y + above], if there is one.
    void snap(float* p, float below, float above) const {
        if (bins_.empty()) return;
        int bx, bz;
        bin_of(p[0], p[2], bx, bz);
        float best = -1e30f;
        for (int t : bins_[static_cast<size_t>(bz) * nx_ + bx]) {
            const Vec3 &a = corner(t, 0), &b = corner(t, 1), &c = corner(t, 2);
            // Twice the signed area of the triangle seen from above. It is near zero for a
            // triangle that stands upright or has collapsed, which has no single height at a point
            // and would make the divisions below blow up.
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(d) < 1e-8f) continue;
            const float u = ((b.z - c.z) * (p[0] - c.x) + (c.x - b.x) * (p[2] - c.z)) / d;
            const float v = ((c.z - a.z) * (p[0] - c.x) + (a.x - c.x) * (p[2] - c.z)) / d;
            const float w = 1 - u - v;
            // The small slack lets a point on an edge shared by two triangles count as inside at
            // least one of them despite rounding.
            constexpr float edge = -1e-4f;
            if (u < edge || v < edge || w < edge) continue;
            // u, v and w weigh the three corners and add up to 1, so this is the height of the
            // triangle's plane at the point.
            const float y = u * a.y + v * b.y + w * c.y;
            if (y <= p[1] + above && y >= p[1] - below && y > best) best = y;
        }
        if (best > -1e30f) p[1] = best;
    }

private:
    static constexpr float k_bin = 4.0f;
    const Vec3& corner(int t, int k) const { return vertices_[indices_[t * 3 + k]]; }
    void bin_of(float x, float z, int& bx, int& bz) const {
        // Clamping keeps points outside the bounds in an edge bin instead of indexing past bins_.
        // The inside test in snap then turns them down unless a triangle really covers them.
        bx = glm::clamp(static_cast<int>((x - lo_.x) / k_bin), 0, nx_ - 1);
        bz = glm::clamp(static_cast<int>((z - lo_.y) / k_bin), 0, nz_ - 1);
    }

    // References, not copies: both arrays must outlive the index and must not change while it is
    // used.
    const std::vector<Vec3>& vertices_;
    const std::vector<int>& indices_;
    Vec2 lo_{1e30f}, hi_{-1e30f};
    int nx_ = 0, nz_ = 0;
    std::vector<std::vector<int>> bins_;
};

// Bakes one tile of the grid; null data when the tile holds no walkable polygon.
struct TileBake {
    // Memory from Detour's allocator, with no destructor here to release it. It must end either
    // with a mesh that took it through DT_TILE_FREE_DATA or in dtFree.
    unsigned char* data = nullptr;
    int size = 0;
    std::string error;
};

// Runs the Recast steps in their fixed order, from triangles to height field, regions, contours,
// polygons and packed Detour data. The result has data, an error, or neither, which means there is
// nothing to walk on in this tile and is no failure. Each intermediate object is released on
// whichever return is taken.
TileBake bake_tile(rcContext& ctx, const rcConfig& base, int tx, int tz, const NavBakeSettings& s,
                   const std::vector<Vec3>& vertices, const std::vector<int>& tris,
                   const std::vector<unsigned char>& areas) {
    TileBake out;
    rcConfig cfg = base;
    // Erosion treats the rim of the field as a wall, so the border has to be wider than the
    // radius. With a radius of 2 cells and tiles of 64, the border is 5 and the field 74 cells
    // wide.
    cfg.borderSize = cfg.walkableRadius + 3;  // neighbours' geometry, so tile edges match
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const float tile_w = cfg.tileSize * cfg.cs, pad = cfg.borderSize * cfg.cs;
    // Only x and z are narrowed to the tile. The height range stays that of the whole soup, so
    // height steps line up between neighbouring tiles.
    cfg.bmin[0] = base.bmin[0] + tx * tile_w - pad;
    cfg.bmin[2] = base.bmin[2] + tz * tile_w - pad;
    cfg.bmax[0] = base.bmin[0] + (tx + 1) * tile_w + pad;
    cfg.bmax[2] = base.bmin[2] + (tz + 1) * tile_w + pad;

    std::vector<int> tile_tris;
    std::vector<unsigned char> tile_areas;
    for (size_t t = 0; t < areas.size(); ++t) {
        Vec2 lo(1e30f), hi(-1e30f);
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = vertices[tris[t * 3 + k]];
            lo = glm::min(lo, Vec2(v.x, v.z));
            hi = glm::max(hi, Vec2(v.x, v.z));
        }
        // The y of these Vec2 values holds z. The box test is coarse and may keep a triangle that
        // misses the tile, which costs time but does not change the result.
        if (hi.x < cfg.bmin[0] || lo.x > cfg.bmax[0] || hi.y < cfg.bmin[2] || lo.y > cfg.bmax[2])
            continue;
        // The indices still point into the full vertex array, which is why all the vertices are
        // handed to the rasteriser below. tile_areas gains one entry for each three indices.
        tile_tris.insert(tile_tris.end(), tris.begin() + t * 3, tris.begin() + t * 3 + 3);
        tile_areas.push_back(areas[t]);
    }
    if (tile_areas.empty()) return out;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        out.error = "out of memory for the height field";
        return out;
    }
    if (!rcRasterizeTriangles(&ctx, &vertices[0].x, static_cast<int>(vertices.size()),
                              tile_tris.data(), tile_areas.data(),
                              static_cast<int>(tile_areas.size()), *solid, cfg.walkableClimb)) {
        out.error = "rasterising the triangles failed";
        return out;
    }
    // The first filter can make spans walkable again, among them ones the ledge filter has to
    // clear, so it must run before the other two.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "building the compact height field failed";
        return out;
    }
    // The compact field holds its own copy of what it needs, so the larger memory of the solid one
    // can go before the next steps.
    solid.reset();
    if (chf->spanCount == 0) return out;
    // The order matters: erosion first takes the agent's radius off the walkable area, then
    // distances are measured in what remains, and the regions grow from those distances.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "building regions failed";
        return out;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.error = "building contours failed";
        return out;
    }
    if (cset->nconts == 0) return out;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "building polygons failed";
        return out;
    }
    if (pmesh->npolys == 0) return out;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        out.error = "building the height detail failed";
        return out;
    }

    // Detour uses the area as an index into the filter's cost table, so Recast's marker value is
    // replaced by index 0. The flag is what the filter tests to let a polygon through.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = k_walk_flag;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    // The tile's place in the grid goes into its header. addTile finds the neighbours to link by
    // it, and kept_tiles compares it with the stored index.
    params.tileX = tx;
    params.tileY = tz;
    // The polygon mesh's own bounds, not those in cfg: Recast has taken the border off them, and
    // the packed vertices are counted from this corner.
    std::memcpy(params.bmin, pmesh->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, pmesh->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // Lets a nearest-polygon search descend a tree of boxes instead of testing each polygon of the
    // tile.
    params.buildBvTree = true;
    // Detour numbers a tile's vertices with 16 bits, so a tile with too many of them fails here;
    // the counts in the message show it.
    if (!dtCreateNavMeshData(&params, &out.data, &out.size))
        out.error = fmt::format("packing {} polygons and {} vertices of tile ({}, {}) failed",
                                pmesh->npolys, pmesh->nverts, tx, tz);
    return out;
}

// The cores this process may run on (its affinity, where the system tells), at least one.
int usable_cores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the number is unknown, hence the lower limit of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// Tiles are baked independently of each other, each from the whole soup, so they can be baked
// on several threads at once; the mesh is put together in tile order afterwards, the same mesh
// a bake on one thread makes. A few threads at most: the game's own thread keeps running.
constexpr int k_max_bake_threads = 4;

// The result holds one entry per grid place, at index z * tiles_x + x. A failed tile carries its
// error in its own entry and does not stop the others.
std::vector<TileBake> bake_tiles(const rcConfig& cfg, int tiles_x, int tiles_z,
                                 const NavBakeSettings& s, const std::vector<Vec3>& vertices,
                                 const std::vector<int>& tris,
                                 const std::vector<unsigned char>& areas) {
    const int count = tiles_x * tiles_z;
    std::vector<TileBake> tiles(static_cast<size_t>(count));
    // Handing out each index once is all the locking needed: the vector already has its full size,
    // and no two threads write the same entry.
    std::atomic<int> next{0};
    auto work = [&] {
        // One context per thread, so the threads share no mutable Recast state.
        rcContext ctx(false);
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            // An exception that leaves a thread's function ends the program, so running out of
            // memory is turned into this tile's error.
            try {
                tiles[i] = bake_tile(ctx, cfg, i % tiles_x, i / tiles_x, s, vertices, tris, areas);
            } catch (const std::bad_alloc&) {
                tiles[i].error = "out of memory";
            }
        }
    };
    // The calling thread counts as one of these: 6 tiles on 8 cores give min(6, 8, 4) = 4, so
    // three helpers start. A single tile starts none.
    const int threads = std::min({count, usable_cores(), k_max_bake_threads});
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the ones started and this one do every tile
        }
    }
    // The calling thread bakes too, then waits for the helpers, which use this function's locals
    // by reference.
    work();
    for (std::thread& t : helpers) t.join();
    return tiles;
}

// Everything a tile's bake reads, as bytes: the grid's config, the agent sizes written into the
// tiles, and the triangles with their areas. Equal bytes bake equal tiles (with the same code).
std::string tile_bake_input(const rcConfig& cfg, int tiles_x, int tiles_z,
                            const NavBakeSettings& s, const std::vector<Vec3>& vertices,
                            const std::vector<int>& tris, const std::vector<unsigned char>& areas) {
    static_assert(sizeof(rcConfig) % 4 == 0 && std::is_trivially_copyable_v<rcConfig>,
                  "rcConfig is read as a block of 4-byte fields");
    std::string in;
    auto put = [&in](const void* p, size_t n) { in.append(static_cast<const char*>(p), n); };
    // Each array is preceded by its length in 8 bytes, so bytes at the end of one array can't be
    // mistaken for the start of the next and give two different inputs the same text.
    auto put_count = [&](size_t n) {
        const uint64_t v = n;
        put(&v, sizeof v);
    };
    put(&cfg, sizeof cfg);
    const int grid[2] = {tiles_x, tiles_z};
    put(grid, sizeof grid);
    // cfg has these only rounded to cells, while the tiles store the exact values. At a cell
    // height of 0.2, heights of 1.7 and 1.75 both become 9 cells, yet their tiles differ.
    const float agent[3] = {s.agent_height, s.agent_radius, s.agent_max_climb};
    put(agent, sizeof agent);
    put_count(vertices.size());
    put(vertices.data(), vertices.size() * sizeof(Vec3));
    put_count(tris.size());
    put(tris.data(), tris.size() * sizeof(int));
    put_count(areas.size());
    put(areas.data(), areas.size());
    return in;
}

// The size Detour lays a tile out in from its header's counts (as dtNavMesh::addTile reads it).
size_t tile_layout_size(const dtMeshHeader& h) {
    // Rounds up to a multiple of 4, as Detour places its sections: 5 becomes 8 and 8 stays 8.
    auto align4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    // A negative count would turn into a huge size_t. The 0 returned instead can't equal the
    // data's size, which kept_tiles has already found to be at least one header.
    if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return 0;
    return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * size_t(h.vertCount)) +
           align4(sizeof(dtPoly) * size_t(h.polyCount)) +
           align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
           align4(sizeof(float) * 3 * size_t(h.detailVertCount)) +
           align4(4 * size_t(h.detailTriCount)) + align4(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
           align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
}

// The kept tiles as a bake's tiles, if every one is a Detour tile of its own place in the grid:
// a kept file whose checksum matched is ours, but this keeps Detour from reading past a tile.
std::optional<std::vector<TileBake>> kept_tiles(const std::vector<NavCachedTile>& kept,
                                                int tiles_x, int tiles_z) {
    std::vector<TileBake> tiles(static_cast<size_t>(tiles_x) * tiles_z);
    // Indices must rise strictly. That rules out negative ones and duplicates, which would
    // overwrite a pointer in tiles and leak its memory.
    int last = -1;
    for (const NavCachedTile& k : kept) {
        bool fits = k.index > last && k.index < tiles_x * tiles_z &&
                    k.data.size() >= sizeof(dtMeshHeader);
        dtMeshHeader h{};
        if (fits) {
            std::memcpy(&h, k.data.data(), sizeof h);
            // The header must agree with the index: in a grid 3 tiles wide, index 7 has to be tile
            // (1, 2). The size check comes last, as its counts mean something only under the right
            // magic and version.
            fits = h.magic == DT_NAVMESH_MAGIC && h.version == DT_NAVMESH_VERSION &&
                   h.x == k.index % tiles_x && h.y == k.index / tiles_x && h.layer == 0 &&
                   tile_layout_size(h) == k.data.size();
        }
        if (fits) {
            TileBake& t = tiles[static_cast<size_t>(k.index)];
            // Allocated with dtAlloc because the mesh later frees the tiles it owns with Detour's
            // matching function.
            t.data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(k.data.size()),
                                                         DT_ALLOC_PERM));
            fits = t.data != nullptr;
            if (fits) {
                std::memcpy(t.data, k.data.data(), k.data.size());
                t.size = static_cast<int>(k.data.size());
            }
        }
        if (!fits) {
            // One misfit rejects the whole set, as a mesh of part of the tiles would have holes.
            // Entries not filled yet are null, which dtFree ignores.
            for (TileBake& t : tiles) dtFree(t.data);
            return std::nullopt;
        }
        last = k.index;
    }
    return tiles;
}

// The baked tiles as the cache keeps them (copies: the mesh will own and link the originals).
std::vector<NavCachedTile> tiles_to_keep(const std::vector<TileBake>& tiles) {
    // Tiles without data are left out. On loading, their places stay null, which again means
    // nothing to walk on.
    std::vector<NavCachedTile> kept;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].data)
            kept.push_back({static_cast<int>(i),
                            std::vector<unsigned char>(tiles[i].data, tiles[i].data + tiles[i].size)});
    return kept;
}

// Smallest power of two that is at least v: 5 gives 8, and both 0 and 1 give 1. The limit stops
// the shift at the top bit, since one more would make p zero and the loop endless.
unsigned next_pow2(unsigned v) {
    unsigned p = 1;
    while (p < v && p < (1u << 31)) p <<= 1;
    return p;
}

// Logarithm to base 2, rounded down: 8 gives 3, and 0 gives 0.
int ilog2(unsigned v) {
    int r = 0;
    while (v >>= 1) ++r;
    return r;
}

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;  // mutable search state; main thread only
    dtQueryFilter filter;
    NavBakeSettings settings;

    // The query points into the mesh, so it goes first. Both functions accept null, so a bake that
    // fails halfway can simply drop its Impl.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

float NavPath::length() const {
    float sum = 0;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
    return sum;
}

// Without an Impl, as here or after being moved from, a mesh is empty: nearest_point returns
// nothing and find_path a path without corners.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(const NavMesh&) = default;
NavMesh& NavMesh::operator=(const NavMesh&) = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;
NavMesh::NavMesh(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

Result<NavMesh> NavMesh::bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                              const NavBakeSettings& settings) {
    // A null flag array means that slope alone decides which triangles are walkable.
    return bake_soup(vertices, indices, nullptr, settings, nullptr, nullptr);
}

Result<NavMesh> NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
    return bake_soup(geometry.vertices(), geometry.indices(), geometry.walkable().data(), settings,
                     nullptr, nullptr);
}

Result<NavMesh> NavMesh::bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                              const NavBakeCache& cache, NavBakeReport* report) {
    return bake_soup(geometry.vertices(), geometry.indices(), geometry.walkable().data(), settings,
                     &cache, report);
}

// `walkable` is null or holds one entry per triangle. `cache` and `report` may each be null, and
// the report is filled in only when there is a cache.
Result<NavMesh> NavMesh::bake_soup(const std::vector<Vec3>& vertices,
                                   const std::vector<int>& indices, const uint8_t* walkable,
                                   const NavBakeSettings& s, const NavBakeCache* cache,
                                   NavBakeReport* report) {
    if (indices.empty() || vertices.empty()) return bake_error("no geometry");
    if (indices.size() % 3 != 0)
        return bake_error(fmt::format("{} indices do not make whole triangles", indices.size()));
    const int nverts = static_cast<int>(vertices.size());
    const int ntris = static_cast<int>(indices.size() / 3);
    // Recast and SurfaceIndex use the indices to read the vertex array directly, without a check
    // of their own.
    for (int i : indices)
        if (i < 0 || i >= nverts)
            return bake_error(fmt::format("index {} outside the {} vertices", i, nverts));
    for (const Vec3& v : vertices)
        if (!finite(v)) return bake_error("a vertex is not a finite number");
    // Written as the negation of what must hold, so that a NaN in one of these settings is
    // refused: comparisons with NaN are false.
    if (!(s.cell_size > 0 && s.cell_height > 0 && s.agent_height > 0 && s.agent_radius >= 0 &&
          s.agent_max_climb >= 0 && s.agent_max_slope > 0 && s.agent_max_slope < 90))
        return bake_error("cell sizes and agent height must be positive, slope within (0, 90)");

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Height and radius round up and climb rounds down, so the grid never promises more room than
    // the agent has. With cells 0.3 wide and 0.2 high, a height of 1.75 becomes 9 cells, a climb
    // of 0.5 becomes 2 and a radius of 0.4 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    // The settings give the side of a square in cells and Recast wants its area: a side of 8
    // becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
    cfg.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // A sample distance of 0 turns off height sampling inside polygons.
    cfg.detailSampleDist =
        s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;

    const float* verts = &vertices[0].x;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Room above the top surface so its spans get their full clearance.
    cfg.bmax[1] += s.agent_height;
    // The grid's size in 64 bits, before Recast works it out in int: a huge ground (scaled to
    // 1e9) made that wrap negative, pass the limit and send the tile count into an endless loop.
    const double cells_x = double(cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 0.5;
    const double cells_z = double(cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 0.5;
    if (!(cells_x * cells_z <= double(k_max_grid_cells)))  // also refuses NaN and infinity
        return bake_error(fmt::format("grid of {:.0f} x {:.0f} cells is too large (the limit is {} "
                                      "cells); raise the cell size or shrink the ground",
                                      cells_x, cells_z, k_max_grid_cells));
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // All triangles start as not walkable, and Recast marks only those that face up within the
    // slope limit. The unmarked ones are still rasterised, so they go on blocking.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, indices.data(), ntris,
                            areas.data());
    // Has to follow the marking, which would otherwise make flat blocking triangles, such as
    // obstacle tops, walkable again.
    if (walkable)
        for (int i = 0; i < ntris; ++i)
            if (!walkable[i]) areas[i] = RC_NULL_AREA;

    // Tiles keep every region small: one long region's contour makes Recast's polygon step
    // slow down with the cube of its length.
    cfg.tileSize = std::max(8, static_cast<int>(s.tile_size / cfg.cs));
    // Rounds up so that a partial tile covers the rest: 130 cells in tiles of 64 need 3.
    const int tiles_x = (cfg.width + cfg.tileSize - 1) / cfg.tileSize;
    const int tiles_z = (cfg.height + cfg.tileSize - 1) / cfg.tileSize;
    // Detour's 32-bit polygon references leave 22 bits to share between tile and polygon numbers.
    // A grid of 12 tiles rounds up to 16, takes 4 bits and leaves 18, or 262144 polygons per tile.
    // At the cap of 14 bits there are 16384 tiles of 256 polygons, and a larger grid is refused
    // below.
    const int tile_bits = std::min(ilog2(next_pow2(static_cast<unsigned>(tiles_x * tiles_z))), 14);
    dtNavMeshParams nav_params{};
    // The same corner from which bake_tile places its tiles, so grid places mean the same in both.
    std::memcpy(nav_params.orig, cfg.bmin, sizeof(nav_params.orig));
    nav_params.tileWidth = nav_params.tileHeight = cfg.tileSize * cfg.cs;
    nav_params.maxTiles = 1 << tile_bits;
    nav_params.maxPolys = 1 << (22 - tile_bits);
    if (tiles_x * tiles_z > nav_params.maxTiles)
        return bake_error(fmt::format("{} tiles are too many; raise the tile size",
                                      tiles_x * tiles_z));

    // From here on an error return drops the Impl, which frees the mesh and the tiles it has
    // taken.
    auto impl = std::make_shared<Impl>();
    impl->settings = s;
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&nav_params)))
        return bake_error("initialising the mesh failed");
    // Tiles kept from an earlier bake of this very input are the tiles this bake would make;
    // everything after the tiles (linking, snapping to the surface) runs as for fresh ones.
    std::optional<std::vector<TileBake>> from_cache;
    std::string input;
    if (cache) {
        input = tile_bake_input(cfg, tiles_x, tiles_z, s, vertices, indices, areas);
        NavBakeCache::Lookup kept = cache->load(input);
        if (kept.tiles) {
            // Tiles that don't fit are no error: from_cache stays empty, the report gets the
            // reason and the bake goes on as if nothing had been kept.
            from_cache = kept_tiles(*kept.tiles, tiles_x, tiles_z);
            if (!from_cache)
                kept.problem = fmt::format(
                    "navigation: the kept mesh '{}' holds a tile that does not fit; baking it anew",
                    cache->file_for(input));
        }
        if (report) {
            report->from_cache = from_cache.has_value();
            report->problem = std::move(kept.problem);
        }
    }
    std::vector<TileBake> tiles;
    if (from_cache) {
        tiles = std::move(*from_cache);
    } else {
        tiles = bake_tiles(cfg, tiles_x, tiles_z, s, vertices, indices, areas);
        // A failed tile has no data, just like one with nothing to walk on. Storing it would turn
        // the failure into a lasting hole in later bakes, so the set is kept only if no tile
        // failed.
        const bool whole = std::all_of(tiles.begin(), tiles.end(),
                                       [](const TileBake& t) { return t.error.empty(); });
        // Must come before the tiles are added: linking and snapping write into the same memory,
        // and a later load repeats both.
        if (cache && whole) cache->store(input, tiles_to_keep(tiles));
    }
    std::string failed;
    // Runs to the end even after a failure, because the tiles the mesh has not taken have no other
    // owner. The first error in tile order is the one reported.
    for (size_t i = 0; i < tiles.size(); ++i) {
        TileBake& tile = tiles[i];
        if (failed.empty() && !tile.error.empty()) failed = tile.error;
        if (!tile.data) continue;
        // The mesh owns the tiles it took; past the first failure the rest are freed here.
        if (failed.empty() &&
            dtStatusSucceed(impl->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0,
                                                nullptr))) {
            tile.data = nullptr;
            continue;
        }
        if (failed.empty())
            failed = fmt::format("adding tile ({}, {}) failed", int(i) % tiles_x, int(i) / tiles_x);
        dtFree(tile.data);
        tile.data = nullptr;
    }
    if (!failed.empty()) return bake_error(failed);

    const SurfaceIndex surfaces(vertices, indices, areas);
    const dtNavMesh& nav = *impl->mesh;
    int polys = 0;
    // This is the number of slots, a power of two, so some may hold no tile. Empty places in the
    // grid add none either.
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (!tile || !tile->header) continue;
        polys += tile->header->polyCount;
        // Edits the heights in the mesh's own memory. At a cell height of 0.2, a vertex at 1.0
        // takes the highest surface between 0.6 and 1.1, and keeps its height if there is none.
        for (int v = 0; v < tile->header->vertCount; ++v)
            surfaces.snap(&tile->verts[v * 3], 2 * cfg.ch, 0.5f * cfg.ch);
        // The extra points of the height detail are stored apart from the polygon corners, so they
        // need the same treatment for the surface to stay in one piece.
        for (int v = 0; v < tile->header->detailVertCount; ++v)
            surfaces.snap(&tile->detailVerts[v * 3], 2 * cfg.ch, 0.5f * cfg.ch);
    }
    if (polys == 0) return bake_error("no walkable surface wide enough for the agent");

    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, k_max_query_nodes)))
        return bake_error("initialising the mesh query failed");
    return NavMesh(std::move(impl));
}

bool NavMesh::empty() const { return !impl_; }

int NavMesh::polygon_count() const {
    if (!impl_) return 0;
    const dtNavMesh* m = impl_->mesh;
    int count = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

const NavBakeSettings& NavMesh::settings() const {
    // A static object, so that the reference returned for an empty mesh stays valid.
    static const NavBakeSettings none;
    return impl_ ? impl_->settings : none;
}

// The Impl keeps ownership: the pointer is good only while some NavMesh that shares it exists.
dtNavMesh* NavMesh::detour_mesh() const { return impl_ ? impl_->mesh : nullptr; }

// Searches the box that reaches half_extents to each side of the point. Detour leaves the
// reference at 0 when no polygon is in it, and `nearest` must not be read then.
std::optional<Vec3> NavMesh::nearest_point(const Vec3& point, const Vec3& half_extents) const {
    if (!impl_) return std::nullopt;
    dtPolyRef ref = 0;
    Vec3 nearest;
    impl_->query->findNearestPoly(&point.x, &half_extents.x, &impl_->filter, &ref, &nearest.x);
    if (!ref) return std::nullopt;
    return nearest;
}

// Snaps both ends to the mesh, finds the chain of polygons between them and pulls it tight into
// corners. No corners means that an end has no mesh near it or the search failed; corners with
// `complete` false lead only part of the way.
NavPath NavMesh::find_path(const Vec3& from, const Vec3& to) const {
    NavPath path;
    if (!impl_) return path;
    // The method is const, yet a search writes to the query's node pool, which copies of this mesh
    // share.
    dtNavMeshQuery& q = *impl_->query;
    // Each end may lie up to 4 units from the mesh along each axis.
    const Vec3 extents(4.0f);
    dtPolyRef start_ref = 0, end_ref = 0;
    Vec3 start, end;
    q.findNearestPoly(&from.x, &extents.x, &impl_->filter, &start_ref, &start.x);
    q.findNearestPoly(&to.x, &extents.x, &impl_->filter, &end_ref, &end.x);
    if (!start_ref || !end_ref) return path;

    std::vector<dtPolyRef> polys(k_max_path_polys);
    int npolys = 0;
    const dtStatus st = q.findPath(start_ref, end_ref, &start.x, &end.x, &impl_->filter,
                                   polys.data(), &npolys, k_max_path_polys);
    if (dtStatusFailed(st) || npolys == 0) return path;
    // Detour also succeeds when it can't reach the goal and then returns the way to the closest
    // polygon it found, so the last polygon has to be compared with the wanted one.
    path.complete = polys[npolys - 1] == end_ref && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    // Moves the end onto the last polygon reached, at its point closest to the target. Otherwise
    // the corners would aim at a place outside the chain.
    if (!path.complete) q.closestPointOnPoly(polys[npolys - 1], &to.x, &end.x, nullptr);

    std::vector<Vec3> corners(k_max_corners);
    int ncorners = 0;
    q.findStraightPath(&start.x, &end.x, polys.data(), npolys, &corners[0].x, nullptr, nullptr,
                       &ncorners, k_max_corners);
    // The array was made at full size for Detour to write into; this cuts it to the corners
    // written.
    corners.resize(ncorners);
    path.corners = std::move(corners);
    return path;
}

}  // namespace kv
