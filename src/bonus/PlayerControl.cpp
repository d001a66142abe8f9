/*
 * Moves the runner forward, steers it by dragging and turns its contacts into game events. Trigger
 * and collision callbacks meet in touch(), which breaks boxes or ends the run; entering a marker
 * instead asks ControlMusic for more track. Contacts may repeat while objects overlap, so
 * isDestroy and isEndGame make their effects happen once. Breaking a box starts two timers, one
 * here for the fragments and one in BoxControl for removing the note.
 */
#include "bonus/PlayerControl.h"

#include <algorithm>
#include <numbers>

#include "bonus/BonusTrace.h"
#include "bonus/BoxControl.h"
#include "bonus/ControlMusic.h"
#include "bonus/GameController.h"
#include "flow/GameManager.h"
#include "flow/UnlockPlayerControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/MeshRenderer.h"

namespace {
// The force each fragment of a broken box flies off with, in world axes.
const Vec3 kFragmentForce{400.0f, 600.0f, 600.0f};

// Projects the pointer at a fixed depth so that two touches can be compared in world units.
// Without a camera both points are zero, so no drag is detected.
Vec3 touch_point() {
    const Camera* cam = Camera::main();
    const Vec2 p = Input::pointer_position();
    return cam ? cam->screen_to_world_point(Vec3(p.x, p.y, PlayerControl::kTouchDepth))
               : Vec3(0.0f);
}

bool chart_won() {
    return ControlMusic::instance && ControlMusic::instance->isWinGame;
}
}  // namespace

void PlayerControl::describe(TypeInfo<PlayerControl>& t) {
    t.field("animator", &PlayerControl::animator)
        .field("Coin_Txt", &PlayerControl::Coin_Txt)
        .field("LoiChuc_Txt", &PlayerControl::LoiChuc_Txt)
        .field("listLoiChuc", &PlayerControl::listLoiChuc)
        .field("speed", &PlayerControl::speed)
        .field("touchSensitivity", &PlayerControl::touchSensitivity)
        .field("maxx", &PlayerControl::maxx)
        .field("minx", &PlayerControl::minx)
        .field("Unlock_Player_Panel", &PlayerControl::Unlock_Player_Panel)
        .field("LoseGamePanel", &PlayerControl::LoseGamePanel)
        .method("SetUnAttack", &PlayerControl::SetUnAttack)
        .method("SetAnimRunning", &PlayerControl::SetAnimRunning);
}

void PlayerControl::start() {
    if (LoiChuc_Txt) LoiChuc_Txt->text = "";
}

void PlayerControl::update() {
    if (!GameController::instance || !GameController::instance->isStartGame) return;
    // isRun makes the animator switch a one-time step.
    if (!isRun) {
        if (animator) animator->SetBool("IsRun", true);
        isRun = true;
    }
    steer_and_run();
}

void PlayerControl::steer_and_run() {
    if (Input::pointer_down()) firstTouch = touch_point();
    if (Input::pointer_held()) currentTouch = touch_point();
    // Zeroing both points on release brings their distance to 0, so steering stops until the next
    // press.
    if (Input::pointer_up()) {
        firstTouch = Vec3(0.0f);
        currentTouch = Vec3(0.0f);
    }
    Transform* t = transform();
    // The distance from the press point only opens the steering; how far the runner moves comes
    // from the pointer's motion in this frame. Bringing the thumb back near the press point closes
    // it again.
    if (glm::length(currentTouch - firstTouch) > kDragThreshold) {
        const float axis = Input::mouse_x_axis();
        // The sensitivity is scaled like degrees to radians: an axis of 1 with sensitivity 180
        // moves the runner about 3.14 units.
        Vec3 p = t->position() +
                 Vec3(axis * touchSensitivity * std::numbers::pi_v<float> / 180.0f, 0.0f, 0.0f);
        // std::clamp requires minx to be no greater than maxx, and both are set from scene data.
        p.x = std::clamp(p.x, minx, maxx);
        t->set_position(p);
    }
    t->translate(t->forward() * (speed * Time::delta_time()));
}

void PlayerControl::on_trigger_enter(Collider* other) {
    if (!other) return;
    // Markers are handled on entry alone. The stay callback goes straight to touch(), which
    // ignores this tag, so one crossing adds one note and one line.
    if (other->game_object()->compare_tag("LineUpdateNote")) {
        enter_marker(*other->game_object());
        return;
    }
    touch(other);
}

void PlayerControl::on_trigger_stay(Collider* other) {
    touch(other);
}

void PlayerControl::on_collision_enter(const Collision& c) {
    touch(c.collider);
}

void PlayerControl::on_collision_stay(const Collision& c) {
    touch(c.collider);
}

void PlayerControl::enter_marker(GameObject&) {
    // After a loss or a win no more track is laid, even if the runner crosses another marker.
    if (isEndGame || !ControlMusic::instance || ControlMusic::instance->isWinGame) return;
    ControlMusic::instance->UpdateNoteGame();
    ControlMusic::instance->DrawObjectLine();
}

void PlayerControl::touch(Collider* other) {
    if (!other || isEndGame || chart_won()) return;
    GameObject& go = *other->game_object();
    if (go.compare_tag("Note")) {
        // A note without its box is scene data gone wrong; it is passed by.
        BoxControl* box = go.get_component<BoxControl>();
        if (box && !box->isDestroy) break_box(go, *box);
    }
    if (go.compare_tag("Obstacle")) lose_run();
}

void PlayerControl::break_box(GameObject& other, BoxControl& box) {
    // The routine runs on the runner, not on the box, so the box's own removal does not stop it.
    start_routine(waitExploin(Ref<GameObject>(&other), Ref<BoxControl>(&box)));
    box.DestroyParent();
    if (animator) animator->SetTrigger("Attacking");
    coinGame += kCoinsPerBox;
    count++;
    if (Coin_Txt) Coin_Txt->text = "+" + std::to_string(coinGame);
    // Shows a greeting at boxes 5, 10, 15 and so on.
    if (count % 5 == 0) show_greeting();
    box.isDestroy = true;
    BonusTrace::box_broken(coinGame, count);
}

void PlayerControl::show_greeting() {
    if (listLoiChuc.empty()) return;
    // Steps through the list until the index reaches 5, then draws at random. A draw of 4 or less
    // resumes the stepping from there: 2 is followed by 3.
    if (indexLoiChuc <= 4)
        indexLoiChuc++;
    else
        indexLoiChuc = Random::range(0, int(listLoiChuc.size()));
    // A list shorter than the index falls back to its first entry: with 3 texts, index 5 shows
    // entry 0.
    const size_t shown = indexLoiChuc < int(listLoiChuc.size()) ? size_t(indexLoiChuc) : 0;
    if (LoiChuc_Txt) LoiChuc_Txt->text = listLoiChuc[shown];
}

void PlayerControl::lose_run() {
    // Raised first, so further contacts with the obstacle neither report the loss again nor reopen
    // the panels.
    isEndGame = true;
    BonusTrace::run_over("lose", coinGame,
                         ControlMusic::instance ? ControlMusic::instance->timeRealTimeNote : 0.0f);
    if (LoseGamePanel) LoseGamePanel->set_active(true);
    const int index = GetIndexExistUnlockPlayer();
    // The loss panel is already up here; a missing popup only skips the unlock offer.
    if (index == -1 || !Unlock_Player_Panel) return;
    Unlock_Player_Panel->set_active(true);
    if (auto* unlock = Unlock_Player_Panel->get_component<UnlockPlayerControl>()) {
        unlock->indexPlayerUnlock = index;
        unlock->ReloadUIPlayerUnlock();
    }
}

int PlayerControl::GetIndexExistUnlockPlayer() {
    return unlock_milestone_index(GameManager::read_level() + 1);
}

// The references are passed by value so that the coroutine keeps its own copies across the wait.
// They are tested afterwards because the note may be gone by then: kExplodeDelay has to stay below
// BoxControl::kRemoveDelay for the fragments to be seen.
Routine PlayerControl::waitExploin(Ref<GameObject> contact, Ref<BoxControl> box) {
    co_await wait_seconds(kExplodeDelay);
    if (!contact || !box) co_return;
    if (box->ObjectAddCoin) box->ObjectAddCoin->set_active(true);
    // Hides just the box's mesh; the object stays until BoxControl removes the note, and the
    // fragments fly in its place.
    if (auto* r = contact->get_component<MeshRenderer>()) r->set_enabled(false);
    for (const Ref<GameObject>& piece : box->listManhVo) {
        if (!piece) continue;
        piece->set_active(true);
        if (auto* body = piece->get_component<Rigidbody>()) body->add_force(kFragmentForce);
    }
}
