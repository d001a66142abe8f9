// Kept bakes: a layout baked once is read back as the very mesh a bake makes, and a kept file
// that is damaged, of another layout or of another build is never used: the mesh is baked anew
// and the file replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "NavFixtures.h"
#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/LogLines.h"
#include "support/PerTestDir.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The one kept file in `folder` (empty when there is none, or several).
std::string kept_file(const std::string& folder) {
    std::vector<std::string> files;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder))
            files.push_back(e.path().string());
    return files.size() == 1 ? files[0] : std::string();
}

// What the mesh answers, bit for bit: nearest points over the strip and round the wall, and paths.
std::vector<float> answers(const NavMesh& mesh) {
    std::vector<float> out;
    for (float z = -1; z <= 31; z += 1.3f)
        for (float x = -3.5f; x <= 3.5f; x += 0.7f) {
            const std::optional<Vec3> p = mesh.nearest_point(Vec3(x, 0.4f, z), Vec3(1, 2, 1));
            out.insert(out.end(), {p ? 1.0f : 0.0f, p ? p->x : 0, p ? p->y : 0, p ? p->z : 0});
        }
    for (const auto& [from, to] :
         {std::pair{Vec3(-2, 0, 2), Vec3(-2, 0, 28)}, {Vec3(2.5f, 0, 1), Vec3(-2.5f, 0, 29)}}) {
        const NavPath path = mesh.find_path(from, to);
        out.push_back(path.complete ? 1.0f : 0.0f);
        for (const Vec3& c : path.corners) out.insert(out.end(), {c.x, c.y, c.z});
    }
    return out;
}

// The checksum that closes a kept file, worked out again after a test changed its body.
void reseal(std::string& file) {
    const uint64_t sum = NavBakeCache::hash(std::string_view(file.data(), file.size() - 8), 1);
    std::memcpy(file.data() + file.size() - 8, &sum, 8);
}

TEST(NavBakeCache, AKeptBakeGivesTheBakedMeshAndAFaultyFileIsBakedAnewAndReplaced) {
    ASSERT_FALSE(NavBakeCache::code_identity().empty()) << "this build has no build ids";
    const std::string folder = per_test_dir("navcache") + "/navmesh";
    const NavBakeCache cache(folder);
    const NavGeometry geometry = navtest::walled_strip();
    const std::vector<float> baked = answers(navtest::bake(geometry));

    auto bake = [&](NavBakeReport& report) {
        Result<NavMesh> r = NavMesh::bake(geometry, {}, cache, &report);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return r.ok() ? answers(r.value()) : std::vector<float>();
    };
    NavBakeReport first;
    EXPECT_EQ(bake(first), baked);
    EXPECT_FALSE(first.from_cache);
    EXPECT_EQ(first.problem, "");
    const std::string path = kept_file(folder);
    ASSERT_FALSE(path.empty()) << "the bake keeps one file";
    const std::string good = read_bytes(path);

    // Offsets into the file: magic[8] | u32 n | identity[n] | u64 m | input[m] | u32 tiles |
    // u32 index | u32 size | the first tile's Detour header ...
    uint32_t id_size;
    std::memcpy(&id_size, good.data() + 8, 4);
    const size_t id_at = 12;
    uint64_t input_size;
    std::memcpy(&input_size, good.data() + id_at + id_size, 8);
    const size_t first_tile_at = id_at + id_size + 8 + input_size + 4 + 8;
    ASSERT_LT(first_tile_at + sizeof(int) * 4, good.size());

    struct Case {
        const char* what;
        std::function<void(std::string&)> change;  // made to the kept file before the bake
        bool problem;  // the bake tells of a faulty file
    };
    const Case cases[] = {
        {"kept as baked", [](std::string&) {}, false},
        {"a byte flipped in a tile", [&](std::string& f) { f[first_tile_at + 40] ^= 0x10; }, true},
        {"cut short", [](std::string& f) { f.resize(f.size() / 2); }, true},
        {"emptied", [](std::string& f) { f.clear(); }, true},
        {"another kind of file", [](std::string& f) { f.replace(0, 8, "KVNAVTL0"); }, true},
        {"another layout under its name",
         [&](std::string& f) {
             f[id_at + id_size + 8 + input_size / 2] ^= 0x01;
             reseal(f);
         },
         true},
        {"a tile of another place, sealed as if whole",
         [&](std::string& f) {
             int x;  // dtMeshHeader: magic, version, x, y, ...
             std::memcpy(&x, f.data() + first_tile_at + 8, 4);
             x += 1;
             std::memcpy(f.data() + first_tile_at + 8, &x, 4);
             reseal(f);
         },
         true},
        {"baked by another build (stale, not faulty)",
         [&](std::string& f) {
             f[id_at] = f[id_at] == 'a' ? 'b' : 'a';
             reseal(f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = good;
        c.change(file);
        const bool used = file == good;
        write_bytes(path, file);
        NavBakeReport report;
        EXPECT_EQ(bake(report), baked);
        EXPECT_EQ(report.from_cache, used);
        EXPECT_EQ(!report.problem.empty(), c.problem) << report.problem;
        if (c.problem) {
            EXPECT_NE(report.problem.find(path), std::string::npos) << report.problem;
        }
        // The bake that did not use the file put a whole one in its place.
        EXPECT_EQ(read_bytes(path), good);
        EXPECT_EQ(kept_file(folder), path) << "no stray file is left";
        NavBakeReport again;
        EXPECT_EQ(bake(again), baked);
        EXPECT_TRUE(again.from_cache);
        EXPECT_EQ(again.problem, "");
    }

    // Other settings are another input: a file of their own, and their own mesh.
    NavBakeSettings finer;
    finer.cell_size = 0.15f;
    NavBakeReport other;
    Result<NavMesh> r = NavMesh::bake(geometry, finer, cache, &other);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(other.from_cache);
    EXPECT_EQ(answers(r.value()), answers(navtest::bake(geometry, finer)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

TEST(NavBakeCache, AFolderThatCannotBeWrittenOnlyCostsTheBake) {
    const std::string dir = per_test_dir("navcache");
    write_bytes(dir + "/navmesh", "a file where the folder would be");
    const NavBakeCache cache(dir + "/navmesh");
    const NavGeometry geometry = navtest::walled_strip();
    for (int run = 0; run < 2; ++run) {
        NavBakeReport report;
        Result<NavMesh> r = NavMesh::bake(geometry, {}, cache, &report);
        ASSERT_TRUE(r.ok());
        EXPECT_FALSE(report.from_cache);
        EXPECT_EQ(report.problem, "");
        EXPECT_EQ(answers(r.value()), answers(navtest::bake(geometry)));
    }
}

// A scene's agents walk the same on a kept mesh, and a damaged file is told in one line.
TEST(NavBakeCache, ASceneOfAnEarlierRunWalksTheSameOnItsKeptMesh) {
    const std::string folder = per_test_dir("navcache") + "/navmesh";
    struct Run {
        std::vector<Vec3> walk;
        bool from_cache = false;
        std::vector<std::string> lines;
    };
    auto run = [&] {
        Run out;
        LogLines log(LogLevel::warning);
        SceneHarness h;
        NavSystem::current().set_bake_cache(folder);
        EXPECT_TRUE(h.load_file("tests/fixtures/nav/walled_course.json")) << h.last_error();
        NavMeshAgent* agent = h.get<NavMeshAgent>("walker");
        EXPECT_TRUE(agent->SetDestination(Vec3(-2, 0, 35)));
        for (int i = 0; i < 240; ++i) {
            h.step();
            out.walk.push_back(agent->transform()->position());
        }
        out.from_cache = NavSystem::current().mesh_from_cache();
        out.lines = log.lines;
        return out;
    };
    const Run first = run();
    EXPECT_FALSE(first.from_cache);
    EXPECT_TRUE(first.lines.empty());
    const Run second = run();
    EXPECT_TRUE(second.from_cache);
    EXPECT_TRUE(second.lines.empty());
    EXPECT_EQ(second.walk, first.walk);

    const std::string path = kept_file(folder);
    ASSERT_FALSE(path.empty());
    std::string file = read_bytes(path);
    file[file.size() / 2] ^= 0x40;
    write_bytes(path, file);
    const Run damaged = run();
    EXPECT_FALSE(damaged.from_cache);
    ASSERT_EQ(damaged.lines.size(), 1u);
    EXPECT_NE(damaged.lines[0].find("baking it anew"), std::string::npos) << damaged.lines[0];
    EXPECT_EQ(damaged.walk, first.walk);
    EXPECT_TRUE(run().from_cache) << "the damaged file was replaced";
}

}  // namespace
