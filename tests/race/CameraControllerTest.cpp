#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "race/CameraController.h"
#include "race/CameraRotateCanvas.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
// A hero off the centre line and a camera behind and above it, also off the centre line.
const char* kFollow = R"({"objects": [
  {"id": "hero", "name": "Player", "tag": "Player", "position": [2, 1, 0]},
  {"id": "cam", "name": "Camera", "position": [3, 9, -10],
   "components": [{"type": "CameraController"}]}]})";

// The same at the centre line's height, where the pull toward it is all sideways.
const char* kLevel = R"({"objects": [
  {"id": "hero", "name": "Player", "tag": "Player", "position": [2, 1, 0]},
  {"id": "cam", "name": "Camera", "position": [3, 1.2, -10],
   "components": [{"type": "CameraController"}]}]})";

// A label under a racer, and a main camera turned to look down at the course.
const char* kLabel = R"({"objects": [
  {"id": "cam", "name": "Camera", "tag": "MainCamera", "position": [0, 9, -10],
   "rotation": [30, 20, 5], "components": [{"type": "Camera"}]},
  {"id": "racer", "name": "Racer", "position": [1, 0, 4], "children": [
    {"id": "label", "name": "Label", "position": [0, 2, 0],
     "components": [{"type": "CameraRotateCanvas", "fields": %FIELDS%}]}]}]})";

std::string with_fields(const std::string& fields) {
    std::string t = kLabel;
    t.replace(t.find("%FIELDS%"), 8, fields);
    return t;
}

float angle_between(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}
}  // namespace

TEST(CameraController, TakesItsOffsetFromTheHeroWithNoSidewaysPart) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kFollow)) << h.last_error();
    h.step();
    auto* c = h.get<CameraController>("cam");
    EXPECT_EQ(c->player.get(), h.object("hero"));
    EXPECT_FLOAT_EQ(c->originalDistance.x, 0.0f);
    EXPECT_FLOAT_EQ(c->originalDistance.y, 8.0f);
    EXPECT_FLOAT_EQ(c->originalDistance.z, -10.0f);
}

TEST(CameraController, DriftsToTheCentreLineAtAFixedStepPerFrameAndStaysThere) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kLevel)) << h.last_error();
    Transform* cam = h.object("cam")->transform();
    Transform* hero = h.object("hero")->transform();
    h.step();  // start-up and the first pull
    float x = cam->position().x;
    EXPECT_NEAR(x, 2.6f, 1e-4);
    for (int i = 0; i < 7; ++i) {
        h.step();
        const float nx = cam->position().x;
        EXPECT_NEAR(x - nx, std::min(0.4f, x), 1e-4) << "frame " << i;
        x = nx;
    }
    EXPECT_FLOAT_EQ(x, 0.0f);
    // Wherever the hero goes sideways, the camera stays on x = 0.
    for (float hx : {-5.0f, 6.0f}) {
        hero->set_position(Vec3(hx, 1, 0));
        h.step(30);
        EXPECT_FLOAT_EQ(cam->position().x, 0.0f);
    }
}

TEST(CameraController, AboveTheCentreLineItStillClosesOnXZeroAndHoldsAStableHeight) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kFollow)) << h.last_error();
    Transform* cam = h.object("cam")->transform();
    // The pull is shared between height and x here, so x closes in geometrically.
    h.step(120);
    EXPECT_GE(cam->position().x, 0.0f);
    EXPECT_LT(cam->position().x, 0.01f);
    // The follow lifts it back toward 9 each frame while the pull lowers it: it settles between.
    const float y = cam->position().y;
    h.step(60);
    EXPECT_NEAR(cam->position().y, y, 1e-3);
    EXPECT_GT(y, 1.2f);
    EXPECT_LT(y, 9.0f);
}

TEST(CameraController, FollowsTheHeroAlongTheCourse) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kFollow)) << h.last_error();
    Transform* cam = h.object("cam")->transform();
    Transform* hero = h.object("hero")->transform();
    h.step();
    // The hero runs along z at 8 per second; the camera keeps its distance behind, lagging a
    // little.
    for (int i = 0; i < 120; ++i) {
        hero->set_position(hero->position() + Vec3(0, 0, 8.0f / 60.0f));
        h.step();
    }
    const float gap = hero->position().z - cam->position().z;
    EXPECT_GT(gap, 10.0f);
    EXPECT_LT(gap, 12.0f);
    // The camera never turns.
    EXPECT_EQ(cam->rotation(), Quat(1, 0, 0, 0));
}

TEST(CameraRotateCanvas, WithEveryAxisTheLabelFacesAlongTheCameraAndKeepsItsPlace) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(with_fields("{}"))) << h.last_error();
    h.step(2);
    Transform* label = h.object("label")->transform();
    Transform* cam = h.object("cam")->transform();
    EXPECT_LT(angle_between(label->forward(), cam->forward()), 1e-3f);
    EXPECT_LT(angle_between(label->up(), cam->up()), 1e-3f);
    EXPECT_LT(glm::length(label->local_position() - Vec3(0, 2, 0)), 1e-5f);
}

TEST(CameraRotateCanvas, WithOnlyYTheLabelTurnsAboutTheVerticalAlone) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(
        with_fields(R"({"BillboardX": false, "BillboardY": true, "BillboardZ": false})")))
        << h.last_error();
    h.step(2);
    Transform* label = h.object("label")->transform();
    EXPECT_LT(angle_between(label->up(), Vec3(0, 1, 0)), 1e-3f);
    EXPECT_NEAR(label->euler_angles().y, h.object("cam")->transform()->euler_angles().y, 0.05f);
}

TEST(CameraRotateCanvas, OffsetShiftsTheLabelAlongItsOwnForward) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(with_fields(R"({"OffsetToCamera": -1.5})"))) << h.last_error();
    h.step(3);
    Transform* label = h.object("label")->transform();
    const Vec3 start = h.object("racer")->transform()->position() + Vec3(0, 2, 0);
    const Vec3 expected = start + label->forward() * -1.5f;
    EXPECT_LT(glm::length(label->position() - expected), 1e-4f);
}
