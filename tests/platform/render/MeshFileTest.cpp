// Our mesh asset format: raw arrays, composites of primitives and single primitives, with blend
// shapes; every malformed file is refused with one message naming the file and the field.
#include "platform/geometry/MeshFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace kv;

using nlohmann::json;

namespace {

// A failed parse is reported here and yields a default Mesh, so value() is never moved out of an
// error; the callers' own checks then run on that mesh.
Mesh parsed(const json& j) {
    Result<Mesh> m = MeshFile::parse(j, "test.json");
    EXPECT_TRUE(m) << m.error();
    return m ? std::move(m.value()) : Mesh{};
}

}  // namespace

TEST(MeshFile, RawArraysRoundTripWithSubmeshesAndBlendShape) {
    // Two triangles sharing an edge form a unit square in the z = 0 plane. Each submesh pair is a
    // first index and an index count, so {0, 3} and {3, 3} split the six indices into one triangle
    // each. The blend shape needs three numbers per vertex, twelve here.
    const json raw = {
        {"positions", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}},
        {"uvs", {0, 0, 1, 0, 0, 1, 1, 1}},
        {"indices", {0, 1, 2, 2, 1, 3}},
        {"submeshes", {{0, 3}, {3, 3}}},
        {"blend_shape", {{"name", "mass"}, {"deltas", {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0}}}},
    };
    const Mesh m = parsed(raw);
    ASSERT_EQ(m.positions.size(), 4u);
    EXPECT_EQ(m.normals.size(), 4u) << "normals are worked out when the file leaves them out";
    // The square is flat in z, so its normal must lie along that axis; abs accepts either facing.
    // Both triangles wind the same way, so their normals do not cancel at the shared vertices.
    EXPECT_NEAR(std::abs(m.normals[0].z), 1.0f, 1e-5f);
    EXPECT_EQ(m.submeshes.size(), 2u);
    EXPECT_EQ(m.blend_shape_name, "mass");

    // The second mesh is compared with the first, not with the JSON above, so the normals that
    // were worked out must also survive. The comparisons are exact: writing and reading back may
    // not lose any float precision.
    const Mesh again = parsed(MeshFile::to_json(m));
    EXPECT_EQ(again.positions, m.positions);
    EXPECT_EQ(again.normals, m.normals);
    EXPECT_EQ(again.uvs, m.uvs);
    EXPECT_EQ(again.indices, m.indices);
    EXPECT_EQ(again.blend_deltas, m.blend_deltas);
    ASSERT_EQ(again.submeshes.size(), 2u);
    // The second submesh must keep its offset: with 0 here it would draw the first triangle again.
    EXPECT_EQ(again.submeshes[1].first_index, 3u);
}

TEST(MeshFile, PartsAreMovedIntoPlaceAndMaySplitSubmeshes) {
    const Mesh m = parsed({{"parts",
                            {{{"shape", "box"}, {"position", {0, 0.5, 0}}},
                             {{"shape", "sphere"},
                              {"radius", 0.25},
                              {"position", {0, 2, 0}},
                              {"new_submesh", true}}}}});
    // The box, one unit high, is centred at y = 0.5 and so spans 0 to 1. The sphere's top is at 2
    // + 0.25 = 2.25. In x the box reaches 0.5 and the sphere only 0.25, so the box sets that
    // limit.
    const Bounds b = m.bounds();
    EXPECT_NEAR(b.min.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 2.25f, 1e-5f);
    EXPECT_NEAR(b.max.x, 0.5f, 1e-5f);
    // The box goes into the first submesh and the sphere's new_submesh flag opens the second.
    EXPECT_EQ(m.submesh_count(), 2);

    // One primitive with its fields, and a generated widening as its blend shape.
    const Mesh torso = parsed({{"primitive", "capsule"},
                               {"radius", 0.4},
                               {"height", 2},
                               {"blend_shape", {{"name", "mass"}, {"widen", 0.5}}}});
    // The height of 2 includes the round caps, so the top is at 1.0; caps added on top of it would
    // reach 1.4.
    EXPECT_NEAR(torso.bounds().max.y, 1.0f, 1e-5f);
    // One delta per position is the rule for blend shapes; checking it with ASSERT also guards the
    // [0] below.
    ASSERT_EQ(torso.blend_deltas.size(), torso.positions.size());
    EXPECT_EQ(torso.blend_deltas[0].y, 0.0f) << "widening is sideways only";
}

// Each text is valid JSON and breaks one rule of the mesh format. $P holds nine numbers, hence
// three vertices: index 3 is the first one out of range, a submesh of six indices runs past the
// three given, and a single delta triple is too few for three positions.
TEST(MeshFile, MalformedFilesAreRefusedNamingTheField) {
    // Written as the files are, with $P for the three positions of one triangle.
    struct Case {
        const char* what;
        std::string file;
        // A fragment of the expected message, not the whole of it, so the wording around it may
        // change without breaking the case.
        const char* says;
    } cases[] = {
        {"neither form", "{}", "give either 'parts' or 'positions'"},
        {"both forms", R"({"parts": [{"shape": "box"}], "positions": $P})", "give either"},
        {"an unknown key", R"({"positions": $P, "indices": [0, 1, 2], "colour": 1})", "colour"},
        {"positions not in threes", R"({"positions": [0, 0, 0, 1], "indices": [0, 1, 2]})",
         "not a multiple of 3"},
        {"an index past the vertices", R"({"positions": $P, "indices": [0, 1, 3]})",
         "out of range"},
        {"a negative index", R"({"positions": $P, "indices": [0, -1, 2]})", "not a vertex index"},
        {"a fractional index", R"({"positions": $P, "indices": [0, 1.5, 2]})",
         "not a vertex index"},
        {"a broken triangle", R"({"positions": $P, "indices": [0, 1]})",
         "whole number of triangles"},
        {"no indices", R"({"positions": $P})", "indices"},
        {"a text for a number", R"({"positions": ["a", 0, 0], "indices": [0, 0, 0]})", "positions"},
        {"a malformed submesh", R"({"positions": $P, "indices": [0, 1, 2], "submeshes": [[0]]})",
         "submeshes"},
        {"a submesh past the indices",
         R"({"positions": $P, "indices": [0, 1, 2], "submeshes": [[0, 6]]})", "submesh"},
        {"an unknown shape", R"({"parts": [{"shape": "torus"}]})", "unknown shape \"torus\""},
        {"a part without a shape", R"({"parts": [{"radius": 1}]})", "shape"},
        {"an empty part list", R"({"parts": []})", "non-empty array"},
        {"too many segments", R"({"primitive": "sphere", "segments": 100000})", "3..256"},
        {"a negative radius", R"({"primitive": "cylinder", "radius": -1})", "positive"},
        {"blend deltas of another count",
         R"({"positions": $P, "indices": [0, 1, 2], "blend_shape": {"deltas": [0, 0, 0]}})",
         "1 deltas for 3 positions"},
        {"a blend shape with both kinds",
         R"({"primitive": "box", "blend_shape": {"widen": 1, "deltas": [0, 0, 0]}})",
         "either 'deltas' or 'widen'"},
    };
    // Taken by non-const reference because $P is expanded in place. Only the first $P is replaced,
    // which is enough as no case uses it twice; cases without it are left as they are.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (const size_t p = c.file.find("$P"); p != std::string::npos)
            c.file.replace(p, 2, "[0, 0, 0, 1, 0, 0, 0, 1, 0]");
        // The path is only a label for messages here, since the content is already parsed; no such
        // file has to exist.
        Result<Mesh> m = MeshFile::parse(json::parse(c.file), "meshes/bad.json");
        ASSERT_FALSE(m);
        EXPECT_NE(m.error().find("meshes/bad.json"), std::string::npos) << m.error();
        EXPECT_NE(m.error().find(c.says), std::string::npos) << m.error();
    }
}
