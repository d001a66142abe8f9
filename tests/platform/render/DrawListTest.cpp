#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace kv;

// Shadow batches ignore materials, but the shadow pass culls the far side of one-sided casters
// only: a run of one mesh mixing one-sided and double-sided materials must split there.
TEST(DrawList, ShadowBatchesKeepDoubleSidedCastersApart) {
    const DrawList::MeshInfo mesh{Bounds{Vec3(-0.5f), Vec3(0.5f)}, 1};
    // Materials 1 and 3 are one-sided, 2 is double-sided.
    std::vector<DrawItem> items;
    for (uint32_t m : {1u, 2u, 3u, 2u, 1u}) {
        DrawItem it;
        it.mesh = MeshId{1};
        it.material = MaterialId{m};
        it.model = glm::translate(Mat4(1.0f), Vec3(float(items.size()), 0.0f, 5.0f));
        items.push_back(it);
    }
    CameraView camera;
    const Mat4 light = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, -50.0f, 50.0f);
    DrawList list;
    list.build(
        items, camera, 1.0f, &light, [&](MeshId) { return &mesh; },
        [](MaterialId id) {
            return DrawList::MaterialInfo{false, true, id.value == 2};
        });

    uint32_t one_sided = 0, double_sided = 0;
    for (const DrawBatch& b : list.shadow_batches())
        (b.double_sided ? double_sided : one_sided) += b.instance_count;
    EXPECT_EQ(list.shadow_batches().size(), 2u);
    EXPECT_EQ(one_sided, 3u);
    EXPECT_EQ(double_sided, 2u);
    // The camera pass still groups by material.
    EXPECT_EQ(list.opaque_batches().size(), 3u);
}
