#include "autoplay/RunnerBot.h"

#include "autoplay/BotScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "bonus/BoxControl.h"
#include "bonus/ControlMusic.h"
#include "bonus/PlayerControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace {
using BotScreen::next;
using BotScreen::shown;

constexpr int kRunnerBeatFrames = 30;  // half a second between seeing a screen and tapping it
constexpr int kTapFrames = 3;
// Where the finger rests: low on the screen, over the track, clear of every button.
const Vec2 kFingerHome{270.0f, 780.0f};
constexpr float kArmStep = 5.0f;  // pixels per frame of the upward slide that arms the drag
constexpr float kMaxSlide = 14.0f;  // pixels per frame a finger slides at most
// What counts as standing in a lane: half the lane spacing.
constexpr float kLaneHalf = 0.15f;
// How far ahead the bot looks (world units): two seconds of running.
constexpr float kLookAhead = 4.0f;
// An obstacle this close ahead in a lane the runner would cross keeps it where it is.
constexpr float kCrossingGap = 0.45f;

// Steering per pixel of sideways slide, as the runner turns the "Mouse X" axis into x.
float units_per_pixel(const PlayerControl& runner) {
    return Input::state().mouse_axis_scale * runner.touchSensitivity * std::numbers::pi_v<float> /
           180.0f;
}

// True once the finger is far enough (world units at the runner's touch depth) from where it
// landed for the runner to take sideways slides.
bool drag_armed(const Vec2& from, const Vec2& now) {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 a = cam->screen_to_world_point(Vec3(from.x, from.y, PlayerControl::kTouchDepth));
    const Vec3 b = cam->screen_to_world_point(Vec3(now.x, now.y, PlayerControl::kTouchDepth));
    return glm::length(b - a) > PlayerControl::kDragThreshold * 1.1f;
}
// The x of each lane, read from the chart's lane anchors.
std::vector<float> lane_xs() {
    std::vector<float> out;
    if (!ControlMusic::instance) return out;
    for (const Ref<Transform>& a : ControlMusic::instance->listPosBoxNote)
        if (a) out.push_back(a->position().x);
    return out;
}
}  // namespace

RunnerBot::RunnerBot(uint64_t seed) : rng_(seed ^ 0x5851f42d4c957f2dULL) {
    roll_carelessness();
}

void RunnerBot::roll_carelessness() {
    // One run in four is played carelessly after a while and ends on an obstacle.
    careless_after_ = 0;
    if (next(rng_) % 4 == 1) careless_after_ = 6 + int(next(rng_) % 15);
}

void RunnerBot::release() {
    if (Input::pointer_held()) Input::set_pointer(finger_, false);
    drag_ = Drag::none;
}

bool RunnerBot::press_button(const char* name) {
    GameObject* b = shown(name);
    if (!b && pressing_ != name) return false;
    if (pressing_ != name) {
        release();
        pressing_ = name;
        beat_ = kRunnerBeatFrames + int(next(rng_) % 20);
        hold_ = kTapFrames;
        return true;
    }
    if (beat_ > 0) {
        --beat_;
        return true;
    }
    if (!b) {  // the screen changed meanwhile
        pressing_.clear();
        return false;
    }
    finger_ = UiSystem::screen_rect(b).center();
    if (hold_-- > 0) {
        Input::set_pointer(finger_, true);
        return true;
    }
    Input::set_pointer(finger_, false);
    pressing_.clear();
    return true;
}

bool RunnerBot::poll() {
    PlayerControl* runner =
        runner_.get([] { return GameObject::find_object_of_type<PlayerControl>(); });
    if (!runner) {
        pressing_.clear();
        drag_ = Drag::none;
        return false;
    }
    // Each bonus run after the first decides afresh whether it is played carelessly, so a whole
    // game's runs are not all won or all lost.
    if (runner != last_runner_.get()) {
        if (runs_seen_ > 0) roll_carelessness();
        last_runner_ = runner;
        ++runs_seen_;
    }
    // A button press in progress goes on to its release.
    if (!pressing_.empty()) return press_button(pressing_.c_str()), true;
    if (press_button("btn_bonus_next") || press_button("btn_bonus_lose_next")) return true;
    // The overlay's middle holds only its captions; the song card sits low, clear of it.
    if (press_button("TouchToStart")) return true;
    const bool over =
        runner->isEndGame || (ControlMusic::instance && ControlMusic::instance->isWinGame);
    if (over) {
        release();
        return true;
    }
    run(*runner);
    return true;
}

void RunnerBot::run(PlayerControl& runner) {
    switch (drag_) {
        case Drag::none:
            finger_ = kFingerHome;
            armed_from_ = finger_;
            Input::set_pointer(finger_, true);
            drag_ = Drag::arming;
            return;
        case Drag::arming:
            // Straight up: no sideways movement, so the runner keeps its lane meanwhile.
            finger_.y -= kArmStep;
            Input::set_pointer(finger_, true);
            if (drag_armed(armed_from_, finger_)) drag_ = Drag::steering;
            return;
        case Drag::steering:
            break;
    }
    target_x_ = choose_lane_x(runner);
    const float x = runner.transform()->position().x;
    const float per_pixel = units_per_pixel(runner);
    float slide = per_pixel > 0.0f ? (target_x_ - x) / per_pixel : 0.0f;
    slide = std::clamp(slide, -kMaxSlide, kMaxSlide);
    if (std::abs(target_x_ - x) < 0.01f) slide = 0.0f;
    finger_.x = std::clamp(finger_.x + slide, 4.0f, Input::screen_size().x - 4.0f);
    Input::set_pointer(finger_, true);
}

float RunnerBot::choose_lane_x(PlayerControl& runner) {
    const Vec3 at = runner.transform()->position();
    // The nearest unbroken box ahead, and the obstacles ahead by lane position.
    float note_z = std::numeric_limits<float>::max();
    float note_x = at.x;
    std::vector<Vec3> obstacles;
    for (GameObject* go : GameObject::find_all_with_tag("Note")) {
        const BoxControl* box = go->get_component<BoxControl>();
        if (!box || box->isDestroy) continue;
        const Vec3 p = go->transform()->position();
        if (p.z < at.z || p.z > at.z + kLookAhead) continue;
        if (p.z < note_z) {
            note_z = p.z;
            note_x = p.x;
        }
    }
    for (GameObject* go : GameObject::find_all_with_tag("Obstacle")) {
        const Vec3 p = go->transform()->position();
        if (p.z > at.z - 0.2f && p.z < at.z + kLookAhead) obstacles.push_back(p);
    }
    auto blocked = [&](float lane_x, float before_z) {
        for (const Vec3& o : obstacles)
            if (std::abs(o.x - lane_x) < kLaneHalf && o.z < before_z) return true;
        return false;
    };
    if (careless() && runner.count >= careless_after_) {
        // Careless from here on: heads for the nearest obstacle ahead.
        const Vec3* nearest = nullptr;
        for (const Vec3& o : obstacles)
            if (o.z > at.z && (!nearest || o.z < nearest->z)) nearest = &o;
        if (nearest) return nearest->x;
    }
    float want = note_z < std::numeric_limits<float>::max() ? note_x : target_x_;
    if (blocked(want, note_z + 0.01f)) {
        // The box's lane is shut before the box: take the free lane nearest to the runner.
        float best = at.x;
        float best_d = std::numeric_limits<float>::max();
        for (float lane : lane_xs()) {
            if (blocked(lane, at.z + kLookAhead)) continue;
            if (std::abs(lane - at.x) < best_d) {
                best_d = std::abs(lane - at.x);
                best = lane;
            }
        }
        want = best;
    }
    // Never slide across a lane whose obstacle is right in front: wait until it is passed.
    const float lo = std::min(at.x, want), hi = std::max(at.x, want);
    for (const Vec3& o : obstacles) {
        const bool on_the_way =
            o.x > lo - kLaneHalf && o.x < hi + kLaneHalf && std::abs(o.x - at.x) >= kLaneHalf;
        if (on_the_way && o.z - at.z < kCrossingGap && o.z > at.z - 0.2f) return at.x;
    }
    return want;
}
