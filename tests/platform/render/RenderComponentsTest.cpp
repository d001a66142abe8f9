// Render components loaded from scene data, headless: assets by path, fallbacks for missing
// files, the main camera and its screen mapping, blend weights and the live renderer lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/SceneHarness.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {

// The trailing slash is part of the value, because the tests append bare names such as
// "box_on_ground.json" straight onto it.
const std::string kComponentFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/render/";

// Walks the live list afresh on each call, so a test can call it before and after a change and
// compare exact counts.
int live_mesh_renderers() {
    int n = 0;
    MeshRenderer::live().for_each([&](MeshRenderer*) { ++n; });
    return n;
}

}  // namespace

TEST(RenderComponents, FixtureSceneLoadsMeshesMaterialsCameraAndLight) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kComponentFixtures + "box_on_ground.json")) << h.last_error();

    auto* box = h.get<MeshRenderer>("box");
    // ASSERT leaves the test on failure, and the pointer is tested before its mesh, so the
    // dereferences below never meet a null.
    ASSERT_TRUE(box && box->mesh);
    EXPECT_FALSE(box->mesh->missing);
    EXPECT_EQ(box->mesh->vertex_count(), 24u);  // a flat-faced box: four corners per face
    EXPECT_EQ(box->material_name(), "racer_red");
    EXPECT_FALSE(box->material()->transparent);

    auto* torso = h.get<SkinnedMeshRenderer>("torso");
    ASSERT_TRUE(torso && torso->mesh);
    EXPECT_TRUE(torso->mesh->has_blend_shape());
    EXPECT_FLOAT_EQ(torso->get_blend_shape_weight(0), 100.0f);

    auto* line = h.get<LineRenderer>("line");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->position_count(), 2);
    EXPECT_FLOAT_EQ(line->width, 0.2f);

    EXPECT_EQ(Camera::main(), h.get<Camera>("camera"));
    ASSERT_TRUE(Light::main());
    EXPECT_LT(Light::main()->direction().y, -0.5f);  // the sun shines downwards

    // The same asset path is one shared asset.
    auto again = Assets::load<Material>("materials/racer_red.json");
    ASSERT_TRUE(again);
    // Compares the handles, not the contents: a second load that built an equal material would
    // still fail here.
    EXPECT_EQ(again.value(), box->material());
}

TEST(RenderComponents, MissingMeshAndMaterialLogOneLineEachAndFallBack) {
    // Both caches start empty, so the count of two error lines below does not depend on what
    // earlier tests loaded.
    Assets::clear_cache<Mesh>();
    Assets::clear_cache<Material>();
    // Set up before the scene loads, since the lines counted below come from that load.
    ErrorLines errors;
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kComponentFixtures + "missing_assets.json")) << h.last_error();

    auto* ghost = h.get<MeshRenderer>("ghost");
    ASSERT_TRUE(ghost && ghost->mesh && ghost->material());
    EXPECT_TRUE(ghost->mesh->missing);
    EXPECT_GT(ghost->mesh->vertex_count(), 0u);  // still something to see
    EXPECT_EQ(ghost->material_name(), "missing");
    // Opaque magenta.
    EXPECT_EQ(ghost->material()->final_color(), Vec4(1, 0, 1, 1));
    // Must be an ASSERT, as the next line indexes both entries. "plain" sits in the same scene, so
    // a count of exactly two also shows that it logged nothing.
    ASSERT_EQ(errors.lines.size(), 2u);
    // Joined into one string so that the checks hold whichever of the two files is reported first.
    const std::string both = errors.lines[0] + "\n" + errors.lines[1];
    EXPECT_NE(both.find("no_such_mesh.json"), std::string::npos) << both;
    EXPECT_NE(both.find("no_such_material.json"), std::string::npos) << both;

    // No material at all is drawn with the fallback, not an error.
    auto* plain = h.get<MeshRenderer>("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->material(), nullptr);
    EXPECT_EQ(plain->material_name(), "");
}

TEST(RenderComponents, MaterialsLoadByResourceNameAndMaterialSwapsTheAssetOnly) {
    SceneHarness h;
    // The asset root is shared by the whole process. It is put back right after the load and
    // before the ASSERT, because a failed ASSERT returns at once and would leave later tests on
    // the fixture root.
    const std::string root = Assets::root();
    Assets::set_root(kComponentFixtures + "assets");
    auto res = Assets::load_resource<Material>("Skins/RenderTest_Mat");
    Assets::set_root(root);
    ASSERT_TRUE(res);
    EXPECT_EQ(res.value()->name, "RenderTest_Mat");
    EXPECT_FALSE(res.value()->unlit);

    ASSERT_TRUE(h.load_file(kComponentFixtures + "box_on_ground.json")) << h.last_error();
    auto* box = h.get<MeshRenderer>("box");
    // Keeps hold of the old material, so that it can still be inspected after the box has been
    // given another.
    auto red = box->material();
    box->set_material(res.value());
    EXPECT_EQ(box->material_name(), "RenderTest_Mat");
    EXPECT_EQ(red->name, "racer_red");  // the shared asset is untouched
    EXPECT_EQ(h.get<MeshRenderer>("ground")->material_name(), "ground");
}

TEST(RenderComponents, EveryShippedMeshAndMaterialLoads) {
    ErrorLines errors;
    const std::string root = Assets::root();
    int meshes = 0, materials = 0;
    // Each entry goes to the loader without a filter, so this folder must hold nothing but mesh
    // files.
    for (const auto& e : std::filesystem::directory_iterator(root + "/meshes")) {
        auto m = Mesh::load_asset(e.path().string());
        ASSERT_TRUE(m);
        // A successful result is not enough: a fallback mesh also has vertices to draw, and only
        // this flag tells it apart.
        EXPECT_FALSE(m.value()->missing) << e.path();
        EXPECT_TRUE(m.value()->validate()) << e.path();
        ++meshes;
    }
    for (const auto& e : std::filesystem::directory_iterator(root + "/materials")) {
        // Subfolders are skipped, and the iterator does not descend, so materials inside them are
        // not checked here.
        if (!e.is_regular_file()) continue;
        auto m = Material::load_asset(e.path().string());
        ASSERT_TRUE(m);
        EXPECT_NE(m.value()->name, "missing") << e.path();
        ++materials;
    }
    // Lower bounds let assets be added freely, yet stop the test from passing when a folder is
    // empty and its loop never ran.
    EXPECT_GE(meshes, 5);
    EXPECT_GE(materials, 8);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(RenderComponents, MassShapeWidensTheTorsoAsWeightFallsFromHundred) {
    auto mesh = Mesh::load_asset(Assets::root() + "/meshes/torso.json").value();
    ASSERT_TRUE(mesh->has_blend_shape());
    EXPECT_EQ(mesh->blend_shape_name, "mass");
    // Width in x at a weight, as the vertex shader blends it.
    auto width_at = [&](float weight) {
        // The bounds start inverted, so the first vertex sets both.
        float lo = 1e9f, hi = -1e9f;
        for (size_t i = 0; i < mesh->positions.size(); ++i) {
            // Weights are percentages: 50 adds half of each delta. The shared index needs one
            // delta per position.
            const float x = mesh->positions[i].x + mesh->blend_deltas[i].x * weight / 100.0f;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        return hi - lo;
    };
    EXPECT_GT(width_at(0), width_at(50));
    EXPECT_GT(width_at(50), width_at(100));
    EXPECT_GT(width_at(100), 0.3f);  // slim, not collapsed

    SkinnedMeshRenderer r;
    // Reading a slot that was never set gives 0. Setting slot 2 next grows the list to three
    // entries, 0 to 2.
    EXPECT_FLOAT_EQ(r.get_blend_shape_weight(3), 0.0f);
    r.set_blend_shape_weight(2, 140.0f);
    EXPECT_EQ(r.blend_weights.size(), 3u);
    EXPECT_FLOAT_EQ(r.get_blend_shape_weight(2), 140.0f);  // kept as given
    r.set_blend_shape_weight(0, -5.0f);
    // The drawn weight follows slot 0: -5 becomes 0 although slot 2 still holds 140.
    EXPECT_FLOAT_EQ(r.draw_blend_weight(), 0.0f);  // drawn clamped
    r.set_blend_shape_weight(0, 130.0f);
    EXPECT_FLOAT_EQ(r.draw_blend_weight(), 100.0f);
}

TEST(RenderComponents, CameraMapsScreenAndWorldBothWaysAtTheInputScreenSize) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kComponentFixtures + "box_on_ground.json")) << h.last_error();
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The input state outlives this test, so the size is restored at the end. Only EXPECTs follow,
    // which do not return early and so cannot skip that.
    const Vec2 saved = Input::state().screen;
    // Two aspect ratios, 0.5625 and 0.9, through one camera: the mapping has to follow the current
    // screen size, not the one at load.
    for (Vec2 screen : {Vec2(540, 960), Vec2(1080, 1200)}) {
        Input::state().screen = screen;
        // The screen centre at distance d lies d along the camera's forward axis.
        const Vec3 centre = cam->screen_to_world_point(Vec3(screen * 0.5f, 10.0f));
        const Vec3 expect = cam->transform()->position() + cam->transform()->forward() * 10.0f;
        EXPECT_NEAR(glm::distance(centre, expect), 0.0f, 1e-3f);
        struct Case {
            Vec3 world;
        } cases[] = {{Vec3(0, 0.5f, 0)}, {Vec3(2, 0, 3)}, {Vec3(-4, 2, 10)}};
        for (const Case& c : cases) {
            // The z that comes back is the depth the inverse expects, so the point can be passed
            // back unchanged.
            const Vec3 s = cam->world_to_screen_point(c.world);
            EXPECT_GT(s.z, 0.0f);
            const Vec3 back = cam->screen_to_world_point(s);
            EXPECT_NEAR(glm::distance(back, c.world), 0.0f, 1e-3f) << screen.x;
        }
        // Up in the world is up on screen (smaller y).
        EXPECT_LT(cam->world_to_screen_point(Vec3(0, 2, 0)).y,
                  cam->world_to_screen_point(Vec3(0, 0, 0)).y);
    }
    Input::state().screen = saved;
}

TEST(RenderComponents, MainCameraPrefersTheTaggedOneAndFollowsActivation) {
    SceneHarness h;
    ASSERT_TRUE(h.load_text(R"({"objects": [
        {"id": "plain", "components": [{"type": "Camera"}]},
        {"id": "main", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})"))
        << h.last_error();
    // "plain" comes first in the scene, so the tag has to outweigh the order.
    EXPECT_EQ(Camera::main(), h.get<Camera>("main"));
    h.object("main")->set_active(false);
    EXPECT_EQ(Camera::main(), h.get<Camera>("plain"));  // untagged is the fallback
    h.get<Camera>("plain")->set_enabled(false);
    // One camera is out through its object, the other through its own switch; with neither usable
    // the result is null, which callers must handle.
    EXPECT_EQ(Camera::main(), nullptr);
    h.object("main")->set_active(true);
    EXPECT_EQ(Camera::main(), h.get<Camera>("main"));
}

TEST(RenderComponents, LiveRendererListFollowsEnableActivateAndDestroy) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kComponentFixtures + "box_on_ground.json")) << h.last_error();
    EXPECT_EQ(live_mesh_renderers(), 3);  // ground, box, torso
    h.get<MeshRenderer>("box")->set_enabled(false);
    EXPECT_EQ(live_mesh_renderers(), 2);
    // Switching off the object has to remove its renderer just as disabling the component did for
    // the box.
    h.object("torso")->set_active(false);
    EXPECT_EQ(live_mesh_renderers(), 1);
    h.get<MeshRenderer>("box")->set_enabled(true);
    h.object("torso")->set_active(true);
    EXPECT_EQ(live_mesh_renderers(), 3);
    h.world().destroy(h.object("ground"));
    EXPECT_EQ(live_mesh_renderers(), 2);  // gone at once, not at the end of the frame
    // The box was enabled again above, so its copy counts at once, without a step.
    GameObject* copy = h.world().instantiate(h.object("box"));
    EXPECT_EQ(live_mesh_renderers(), 3);
    EXPECT_EQ(copy->get_component<MeshRenderer>()->material_name(), "racer_red");
    // Two frames let any deferred destroy or start work run; box, torso and the copy must remain,
    // each counted once.
    h.step(2);
    EXPECT_EQ(live_mesh_renderers(), 3);
}
