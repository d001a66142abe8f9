/*
 * Runs one swing as a small state machine inside update. The search for area, bob and hook comes
 * first; a later frame with the character in the air calls start_swing, and hold_at_bob then
 * copies the bob's position every frame until release clears the flag. That flag is isSwinging or
 * isSwingingEnemy, depending on isPlayer. checkSwing stays set after the release, which keeps the
 * same character from starting again.
 */
#include "swing/PlayerSwing.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/LineRenderer.h"
#include "race/PlayerController.h"
#include "swing/SwingArea.h"
#include "swing/SwingAreaControl.h"
#include "swing/SwingTrace.h"

using swing_trace::where;

// PlayerCore::awake is not called from here, so this step leaves startPosition_ at zero and
// rigidbody_ empty.
void PlayerSwing::awake() {
    // Takes the place of PlayerCore's creation step.
    lineRenderer = Ref<LineRenderer>(get_component<LineRenderer>());
}

void PlayerSwing::start() {
    playerController = Ref<PlayerController>(get_component<PlayerController>());
    controller_ = Ref<CharacterController>(get_component<CharacterController>());
    if (!playerController) report_missing("a PlayerController on the same object");
}

SwingArea* PlayerSwing::area() const {
    return swingArea ? swingArea->get_component<SwingArea>() : nullptr;
}

void PlayerSwing::report_missing(const std::string& what) {
    if (reporter_) return;
    reporter_ = Ref<GameObject>(game_object());
    Log::errorf("{}: the web swing has no {}; it plays without it", game_object()->name(), what);
}

// Looks up the area only when none is set yet, then takes the bob and the hook in the same pass.
// Missing pieces are reported only while isSwing_Hook is on, so a level without a swing stays
// quiet.
bool PlayerSwing::search() {
    const bool wanted = playerController && playerController->isSwing_Hook;
    if (!swingArea) {
        if (GameObject* go = GameObject::find("SwingAreaControl")) {
            if (auto* control = go->get_component<SwingAreaControl>())
                swingArea = isPlayer ? control->ObjectSwingArea : control->ObjectSwingAreaEnemy;
        }
    }
    if (!swingArea) {
        // Searched again next frame; a level that enables the swing hears about it once.
        if (wanted) report_missing("\"SwingAreaControl\" object with this character's area");
        return false;
    }
    if (swingArea->transform()->child_count() > 0)
        bob = Ref<Transform>(swingArea->transform()->child(0));
    else if (wanted)
        report_missing("bob (the swing area's first child)");
    // The hook is optional: without it hold_at_bob ends the web at the swing area's own position.
    GameObject* hook = GameObject::find("RootRopeHook");
    if (!hook && wanted) report_missing("\"RootRopeHook\"; the web ends at the pivot");
    (isPlayer ? RootRopeHero : RootRopeMonster) = Ref<GameObject>(hook);
    return false;
}

void PlayerSwing::update() {
    // A character with a controller is off the ground when its controller says so, from the
    // first time it stood on something (until then it counts as standing).
    if (controller_) {
        // A character that begins in mid-air has `stood_` false, so isGrounded is true and no
        // swing starts. Once it has landed, leaving the ground makes isGrounded false.
        if (controller_->is_grounded()) stood_ = true;
        isGrounded = controller_->is_grounded() || !stood_;
    }
    // The search runs even when the scene sets swingArea, because the bob and the hook come from
    // it too. Returning here puts the earliest swing off to the next frame.
    if (!swingArea || !searched_) {
        searched_ = true;
        search();
        return;
    }

    // As a reference this sees the change start_swing makes to the same member, so the character
    // is held at the bob in the very frame the swing starts.
    bool& flag = isPlayer ? isSwinging : isSwingingEnemy;
    if (!isGrounded && !flag && !checkSwing && bob && playerController &&
        playerController->isSwing_Hook)
        start_swing();

    if (flag) {
        hold_at_bob();
        if (!isPlayer && Input::get_key_down(Key::space)) release("space");
    }
    // Holding A lets the hero go, from the frame the key goes down (a script only presses it);
    // it does nothing to an enemy.
    if (isPlayer && (Input::get_key(Key::a) || Input::get_key_down(Key::a))) release("A");
}

void PlayerSwing::start_swing() {
    bool& flag = isPlayer ? isSwinging : isSwingingEnemy;
    flag = true;
    const float yaw = transform()->euler_angles().y;
    // A character facing 30 degrees gets an area turned to 120, with pitch and roll set to zero.
    swingArea->transform()->set_euler_angles(Vec3(0.0f, yaw + 90.0f, 0.0f));
    Trace::event("swing_started", {{"who", who()}, {"at", where(transform()->position())}});
    swingArea->set_active(true);
    if (lineRenderer) lineRenderer->set_enabled(true);
    checkSwing = true;
}

void PlayerSwing::hold_at_bob() {
    if (!bob) return;
    transform()->set_position(bob->position());
    // The web holds the character up: it builds up no fall while it hangs.
    if (playerController) playerController->verticalGravity = 0.0f;
    if (!lineRenderer) return;
    // Points 0 and 1 are written below, so the line needs at least two; a larger count is left
    // alone.
    if (lineRenderer->position_count() < 2) lineRenderer->set_position_count(2);
    lineRenderer->set_position(0, webPoint ? webPoint->position() : transform()->position());
    GameObject* h = hook();
    lineRenderer->set_position(1,
                               h ? h->transform()->position() : swingArea->transform()->position());
}

// Hides the area and the web even when no swing was on. The old flag is saved before it is
// cleared, since it decides whether there is a release to report.
void PlayerSwing::release(const char* by) {
    bool& flag = isPlayer ? isSwinging : isSwingingEnemy;
    const bool was = flag;
    flag = false;
    if (swingArea) swingArea->set_active(false);
    if (lineRenderer) lineRenderer->set_enabled(false);
    if (!was) return;
    const SwingArea* a = area();
    // The angle is rounded to one decimal: 12.34 becomes 123.4, then 123, then 12.3. Without a
    // SwingArea component it is 0.
    Trace::event("swing_released",
                 {{"who", who()},
                  {"by", by},
                  {"at", where(transform()->position())},
                  {"angle", a ? std::round(double(a->moveAngle) * 10.0) / 10.0 : 0.0}});
}

void PlayerSwing::CancelSwingPlayer() {
    release("cancel");
}
