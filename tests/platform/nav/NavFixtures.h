#pragma once
// Small walkable layouts shared by the navigation suites.
#include <gtest/gtest.h>

#include "game/EngineNames.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace navtest {

/// A flat strip x in [-w/2, w/2], z in [0, length], its floor at y = 0.
inline kv::NavGeometry strip(float width, float length) {
    kv::NavGeometry g;
    g.add_box(Vec3(0, -0.5f, length / 2), Vec3(width / 2, 0.5f, length / 2));
    return g;
}

/// A 6 x 30 strip with a wall across it at z = 15 from x = -3 to x = 1: the way round is the
/// 2 m gap on the +x side.
inline kv::NavGeometry walled_strip() {
    kv::NavGeometry g = strip(6, 30);
    g.add_box(Vec3(-1, 1, 15), Vec3(2, 1, 0.25f), false);
    return g;
}

inline kv::NavMesh bake(const kv::NavGeometry& g, const kv::NavBakeSettings& s = {}) {
    Result<kv::NavMesh> r = kv::NavMesh::bake(g, s);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : kv::NavMesh();
}

}  // namespace navtest
