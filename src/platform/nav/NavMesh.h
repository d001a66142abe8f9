#pragma once
// NavMesh: a navigation mesh baked from walkable geometry, with point and path queries.
// Copies share one immutable mesh, so a crowd can keep the mesh it walks on alive.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

class dtNavMesh;

namespace kv {

class NavGeometry;
class NavBakeCache;

/// What a bake with a cache did.
struct NavBakeReport {
    bool from_cache = false;  // the tiles were read from the cache, not baked
    std::string problem;  // the one line telling why a kept file was not used, if one was not
};

/// How a mesh is baked. Lengths in metres; the defaults suit human-sized racers on a course.
struct NavBakeSettings {
    float cell_size = 0.2f;  // horizontal voxel size
    float cell_height = 0.1f;  // vertical voxel size
    float agent_radius = 0.4f;  // walls are kept this far from the walkable area
    float agent_height = 1.8f;  // minimum clearance above the floor
    float agent_max_climb = 0.4f;  // highest step an agent walks up
    float agent_max_slope = 45.0f;  // steepest walkable slope, degrees
    float region_min_size = 8.0f;  // islands smaller than this many cells across are dropped
    float region_merge_size = 20.0f;
    float edge_max_length = 12.0f;  // longest polygon edge along a border
    float edge_max_error = 1.3f;  // contour simplification, in cells
    float detail_sample_distance = 6.0f;  // height detail sampling, in cells
    float detail_sample_max_error = 1.0f;  // in cell heights
    float tile_size = 16.0f;  // the mesh is baked in square tiles this wide
    bool operator==(const NavBakeSettings&) const = default;
};

/// A path as a list of corners, from the start point to the end point.
struct NavPath {
    std::vector<Vec3> corners;
    bool complete = false;  // false when the target is unreachable and the path ends nearest it
    /// Sum of the corner-to-corner segment lengths.
    float length() const;
};

class NavMesh {
public:
    /// An empty mesh: every query fails.
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&);
    NavMesh& operator=(const NavMesh&);
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    /// Bakes a triangle soup (three indices per triangle); every triangle may be walked on.
    static Result<NavMesh> bake(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                const NavBakeSettings& settings = {});
    /// Bakes collected geometry, honouring its blocking-only triangles.
    static Result<NavMesh> bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
    /// Bakes collected geometry as above, but takes the tiles from `cache` when it keeps them
    /// for this very input (geometry, settings and code), and keeps them there when it bakes.
    /// The mesh is the one the bake without a cache makes.
    static Result<NavMesh> bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                const NavBakeCache& cache, NavBakeReport* report = nullptr);

    /// True when no mesh was baked.
    bool empty() const;
    /// Number of polygons in the mesh.
    int polygon_count() const;
    /// The settings the mesh was baked with.
    const NavBakeSettings& settings() const;
    /// The point of the mesh nearest `point` within the box of `half_extents`, if any.
    std::optional<Vec3> nearest_point(const Vec3& point,
                                      const Vec3& half_extents = Vec3(4.0f)) const;
    /// The shortest path between the mesh points nearest `from` and `to`; no corners if none.
    NavPath find_path(const Vec3& from, const Vec3& to) const;

private:
    friend class NavCrowd;
    struct Impl;
    explicit NavMesh(std::shared_ptr<Impl> impl);
    static Result<NavMesh> bake_soup(const std::vector<Vec3>& vertices,
                                     const std::vector<int>& indices, const uint8_t* walkable,
                                     const NavBakeSettings& s, const NavBakeCache* cache,
                                     NavBakeReport* report);
    /// The Detour mesh, for the crowd; null when empty.
    dtNavMesh* detour_mesh() const;

    std::shared_ptr<Impl> impl_;
};

}  // namespace kv
