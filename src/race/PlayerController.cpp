/*
 * Drives the hero through a race, from dressing it to standing on the podium. Each physics step
 * moves the hero by the joystick, collects dumbbells into count_dumbles and spends that mass
 * pushing the block in front. The stage's indexGround selects the way of crossing, and a flag for
 * each crossing selects pose and movement. Finishing a block or a carrying piece advances
 * actual_sub_level, and after the last stage gameRun gives way to to_podium, which replaces
 * steering with the podium walk. The pet runs apart from this, once per frame.
 */
#include "race/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/SoundManager.h"
#include "flow/StoreKeys.h"
#include "flow/UiManager2.h"
#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Prefs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/RaceTuning.h"
#include "race/RacingRules.h"
#include "race/SubLevelDetails.h"

namespace {
// The podium walk ends each leg within this distance.
constexpr float kPodiumReach = 0.1f;
// A hero still held up by a crossing (stilts 5, LeoDu or Roof 3.8) comes down to the ground
// in this long as the podium walk starts.
constexpr float kDropSeconds = 0.3f;
constexpr float kPodiumRise = 10.0f;
constexpr float kPodiumRiseSeconds = 2.0f;
// The pet turns into a new point when this close (x and y only).
constexpr float kPetReach = 1.0f;

// The pusher of a collider: on its object or the nearest parent carrying one.
BoxPush* box_of(Collider* c) {
    // A ray may strike a child of the block, so the search climbs until a BoxPush turns up or the
    // parents run out.
    if (!c) return nullptr;
    for (Transform* t = c->transform(); t; t = t->parent())
        if (BoxPush* b = t->game_object()->get_component<BoxPush>()) return b;
    return nullptr;
}

void set_active_if(const Ref<GameObject>& go, bool on) {
    // Callers ask for the same state on every step, so the call is made only when something
    // changes. An unset object is ignored.
    if (GameObject* g = go.get(); g && g->active_self() != on) g->set_active(on);
}

void set_kinematic_if(Rigidbody* rb, bool on) {
    // Switching restarts the velocity, so only switch on a change.
    if (rb && rb->is_kinematic() != on) rb->set_kinematic(on);
}
}  // namespace

// ---------------------------------------------------------------- start-up

void PlayerController::start() {
    if (GameObject* model = characterPlayer.get()) {
        model->set_active(true);
        anim = model->get_component<Animator>();
        // The animator may sit on the model itself or on one of its children; the model's own is
        // preferred.
        if (!anim) anim = model->get_component_in_children<Animator>(true);
        mass_player = model->get_component_in_children<SkinnedMeshRenderer>(true);
    } else {
        Log::errorf("PlayerController on '{}': no characterPlayer model set",
                    game_object()->name());
    }
    gameRun = true;
    // Kept for the whole race: a hero that falls returns to this x and y, whatever stage it has
    // reached.
    start_position_ = transform()->position();
    controller = get_component<CharacterController>();
    if (!controller)
        Log::errorf("PlayerController on '{}': no CharacterController", game_object()->name());
    if (!mass_player)
        Log::errorf("PlayerController on '{}': no SkinnedMeshRenderer in the model",
                    game_object()->name());

    // A working copy from which points are drawn and removed, so that the pet visits every point
    // before the list is refilled.
    tempPointMovePets = listPointMovePets;
    if (!tempPointMovePets.empty()) {
        const int i = Random::range(0, int(tempPointMovePets.size()));
        endPointPet = tempPointMovePets[size_t(i)];
        tempPointMovePets.erase(tempPointMovePets.begin() + i);
    }
    // Has to follow the draw above, because the pet is created at endPointPet and is left out when
    // there is no such point.
    apply_stored_skin_and_pet();
}

void PlayerController::apply_stored_skin_and_pet() {
    // A stored index with no entry is bad data: say so once and wear the first one.
    auto checked = [this](const char* key, size_t count) {
        int i = Prefs::get_int(key, 0);
        // Covers negative values as well as ones past the end. With 5 entries, a stored 7 is
        // logged and becomes 0; with no entries at all the result is -1 and nothing is logged.
        if (i >= 0 && size_t(i) < count) return i;
        if (count > 0)
            Log::errorf("PlayerController on '{}': stored {} {} has no entry (of {}); using 0",
                        game_object()->name(), key, i, count);
        return count > 0 ? 0 : -1;
    };
    const int pet = checked(StoreKeys::INDEX_PET, listPets.size());
    if (pet >= 0 && endPointPet && listPets[size_t(pet)]) {
        currentPet = World::current().instantiate(listPets[size_t(pet)].get(),
                                                  endPointPet->position(), transform()->rotation());
    }
    const int skin = checked(StoreKeys::INDEX_PLAYER, listMaterialPlayers.size());
    if (skin >= 0 && mass_player && listMaterialPlayers[size_t(skin)])
        mass_player->set_material(listMaterialPlayers[size_t(skin)]);
    // Traces the material actually on the mesh, not the stored index, so a skin that could not be
    // applied shows up as what the hero really wears.
    const auto worn = mass_player ? mass_player->material() : nullptr;
    Trace::event("hero_dressed", {{"skin", worn ? worn->name : ""}, {"pet", pet}});
}

// ---------------------------------------------------------------- per frame: the pet

void PlayerController::update() {
    move_pet();
}

void PlayerController::move_pet() {
    GameObject* pet = currentPet.get();
    Transform* end = endPointPet.get();
    if (!pet || !end) return;
    const float dt = Time::delta_time();
    Transform* pt = pet->transform();
    pt->set_position(math::move_towards(pt->position(), end->position(), speedPet * dt));
    pt->set_rotation(transform()->rotation());

    // Refilled before the arrival test, so there is a next point to draw unless the scene set
    // none. The refilled list holds the current point again, which may therefore be drawn twice
    // running.
    if (tempPointMovePets.empty()) tempPointMovePets = listPointMovePets;

    const float d = math::distance(end->position(), pt->position());
    // The further the pet is from its point, the faster it flies. The speed is measured after this
    // frame's move and used in the next one: at distance 3.5 it becomes 8, and within 2 it is 3.
    speedPet = d > 4.0f ? 15.0f : d > 3.0f ? 8.0f : d > 2.0f ? 6.0f : 3.0f;

    const Vec2 a(end->position().x, end->position().y);
    const Vec2 b(pt->position().x, pt->position().y);
    if (glm::length(a - b) < kPetReach && !tempPointMovePets.empty()) {
        const int i = Random::range(0, int(tempPointMovePets.size()));
        endPointPet = tempPointMovePets[size_t(i)];
        tempPointMovePets.erase(tempPointMovePets.begin() + i);
    }
}

// ---------------------------------------------------------------- per physics step

void PlayerController::fixed_update() {
    // The model's scale follows the mass on every step, also during the podium walk, since this
    // runs ahead of both modes.
    if (GameObject* model = characterPlayer.get()) {
        model->transform()->set_local_scale(
            Vec3(RacingRules::model_scale(count_dumbles, max_dumbles)));
    }
    if (to_podium) podium_walk();
    if (gameRun) {
        // Movement runs first and so uses the leaning_on_ that push_event left in the previous
        // step. Collecting comes before pushing, so mass picked up in this step can already be
        // spent in it.
        player_movements();
        collect_dumbels();
        push_event();
    }
    // Tested after the steps above: a push that has just finished the race sets to_podium, and the
    // hero is then no longer sent back to a stage.
    if (!to_podium) come_back_if_fallen();
}

void PlayerController::change_animation_state(const std::string& state) {
    // The callers name a state on every step; without this test the animation would be asked to
    // start over each time.
    if (state == current_state_anim) return;
    if (anim) anim->Play(state);
    current_state_anim = state;
}

void PlayerController::set_accessories(const std::string& state) {
    // Called only while the hero runs, so a hero that stops keeps the props of its last pose in
    // place.
    const RacingRules::Props props = RacingRules::props_for(state);
    set_active_if(StiltLeft, props.stilts);
    set_active_if(StiltRight, props.stilts);
    set_active_if(SkateLeft, props.skates);
    set_active_if(SkateRight, props.skates);
    set_active_if(RoofObject, props.roof);
}

int PlayerController::crossing_kind() const {
    // The first flag set, in this order, names the kind whose pose the hero takes.
    if (ispushing || isPushBall) return ConstaneGame::IS_PUSH;
    if (isSwimming) return ConstaneGame::IS_SWIM;
    if (isRush) return ConstaneGame::IS_RUSH;
    if (isBo) return ConstaneGame::IS_BO;
    if (isFly) return ConstaneGame::IS_FLY;
    if (isStilts) return ConstaneGame::IS_STILTS;
    if (isSkates) return ConstaneGame::IS_SKATES;
    if (isLeoDu) return ConstaneGame::IS_LEO_DU;
    if (isRoof) return ConstaneGame::IS_ROOF;
    return -1;
}

void PlayerController::turn_hero(float H, float V) {
    const RaceTuning& tuning = RaceTuning::get();
    // By default the hero faces where the stick points. On a LeoDu piece the stick only tilts a
    // forward heading, and on roof or stilts the heading is fixed. A zero vector has no direction
    // to normalize, so the rotation is then left alone.
    Vec3 f(H, 0.0f, V);
    if (isLeoDu)
        f = Vec3(H, 0.0f, tuning.line_forward);
    else if (isRoof || isStilts)
        f = Vec3(tuning.line_drift_x, 0.0f, tuning.line_forward);
    if (glm::length(f) > 0.0f) transform()->set_rotation(math::look_rotation(glm::normalize(f)));
}

void PlayerController::player_movements() {
    const float dt = Time::delta_time();
    // Downward speed builds up while the hero is in the air and is cleared on the ground. Without
    // the reset, a hero walking off an edge would start with all the speed gathered before.
    if (controller && controller->is_grounded())
        verticalGravity = 0.0f;
    else
        verticalGravity -= gravity * dt;

    const float stick_H = joystick ? joystick->Horizontal() : 0.0f;
    const float V = joystick ? joystick->Vertical() : 0.0f;
    // Leaning on its block, the hero keeps to the block's face unless the stick clearly points
    // away: the sideways part is dropped and the hero eases onto the block's centre line.
    const bool hold = keeps_to_block_face(stick_H, V);
    const float H = hold ? 0.0f : stick_H;
    const float centre_dx = hold ? toward_block_centre() : 0.0f;

    // Uses the raw stick, not H: the hold sets H to 0 while the hero is leaning on its block, and
    // testing H would make it stand idle while pushing.
    if (stick_H == 0.0f || V == 0.0f) {
        change_animation_state(Names::ANIM_IDLE);
    } else {
        const char* pose = RacingRules::pose_for_kind(crossing_kind());
        const char* state = pose ? pose : Names::ANIM_RUN;
        change_animation_state(state);
        set_accessories(state);
        turn_hero(H, V);
    }

    movement = Vec3(H, verticalGravity, V);

    const RaceTuning& tuning = RaceTuning::get();
    Transform* t = transform();
    if (isLeoDu || isRoof || isFly) {
        // Straight-line mode: the hero hovers and glides; the controller is not used.
        Vec3 p = t->position();
        // Forward on the stick glides the hero at one height; otherwise it stays in place at the
        // holding height. The sideways stick turns the hero on a LeoDu piece but adds nothing to
        // this step.
        if (V > 0.0f) {
            p.y = tuning.piece_height;
            t->set_position(p);
            t->translate(
                Vec3(tuning.line_drift_x * dt, 0.0f, tuning.line_forward * 0.5f * speed * dt));
        } else {
            p.y = tuning.piece_hold_height;
            t->set_position(p);
        }
    } else if (isStilts) {
        // stilts_step is a distance per physics step and is not multiplied by dt, unlike the
        // sideways part. The height is written after the move, so it overrides whatever the
        // controller did to y.
        if (V > 0.0f && controller)
            controller->move(Vec3(H * dt * speed + centre_dx, 0.0f, tuning.stilts_step));
        Vec3 p = t->position();
        p.y = tuning.stilts_height;
        t->set_position(p);
    } else if (controller) {
        // centre_dx is already a distance for this step, capped by toward_block_centre, so it is
        // added outside the scaling by dt and speed.
        controller->move(Vec3(H, verticalGravity, V) * dt * speed + Vec3(centre_dx, 0.0f, 0.0f));
        // The height of the ground under the hero, where the podium walk brings it back to.
        if (controller->is_grounded()) {
            // Recorded only in this branch, since the other modes hold the hero at heights that
            // are not the ground's.
            ground_y = t->position().y;
            knows_ground = true;
        }
    }
    // Comes after all the movement modes, so the stage's end holds for gliding and stilts as well
    // as for walking.
    keep_to_stage_end();
}

bool PlayerController::keeps_to_block_face(float H, float V) const {
    if (!leaning_on_ || V <= 0.0f) return false;
    // The angle between the stick and straight ahead: H 0.3 with V 0.9 gives about 18.4 degrees,
    // which holds if push_hold_degrees is at least that. V is known to be positive here, so
    // pulling back always frees the hero.
    const float off_straight = glm::degrees(std::atan2(std::abs(H), V));
    return off_straight <= RaceTuning::get().push_hold_degrees;
}

float PlayerController::toward_block_centre() const {
    // Requires leaning_on_ to be set; the caller asks only when keeps_to_block_face has said yes.
    const float gap = leaning_on_->transform()->position().x - transform()->position().x;
    const float most = RaceTuning::get().push_centre_speed * Time::delta_time();
    // The cap makes the hero ease over, and using the gap itself when it is smaller prevents
    // overshooting. With a cap of 0.05, a gap of 0.4 moves 0.05 and a gap of 0.02 moves 0.02.
    return std::clamp(gap, -most, most);
}

void PlayerController::keep_to_stage_end() {
    // Running past its block along the edge must not take the hero on into the next stage, or
    // off the far end of the course: a stage is left only by finishing it.
    ControlGame* cg = ControlGame::instance.get();
    const auto end = cg ? cg->stage_end_z(actual_sub_level) : std::nullopt;
    if (!end) return;
    // The limit is drawn back by the controller's radius, so the hero's front stops at the line,
    // not its centre: an end at 50 with radius 0.5 stops the hero at 49.5.
    const float reach = controller ? controller->radius : 0.0f;
    Transform* t = transform();
    Vec3 p = t->position();
    if (p.z <= *end - reach) return;
    p.z = *end - reach;
    t->set_position(p);
}

// ---------------------------------------------------------------- falling off the course

bool PlayerController::fall_is_the_swings() const {
    // A swing level's gap lies behind the start line: a hero that falls into it tries the level
    // again through the swing's own rule.
    if (!isSwing_Hook || actual_sub_level != 0) return false;
    // Course z grows from stage to stage, so a smaller z than the first stage's lies behind its
    // start. If that stage is unset the answer is false and the ordinary return applies.
    const SubLevelDetails* first = current_stage();
    return first && transform()->position().z < first->transform()->position().z;
}

void PlayerController::come_back_if_fallen() {
    ControlGame* cg = ControlGame::instance.get();
    if (!cg || !cg->has_fallen(transform()->position()) || fall_is_the_swings()) return;
    const auto back = cg->stage_start(actual_sub_level, start_position_);
    // With no valid stage there is nowhere to return to, so the hero is left where it is.
    if (!back) return;
    // Saved before the move below, as the trace reports where the hero fell.
    const Vec3 from = transform()->position();
    transform()->set_position(*back);
    // Clears the speed built up during the fall, which would otherwise carry into the hero's next
    // move.
    verticalGravity = 0.0f;
    cg->came_back(dumbel_clr, actual_sub_level, count_dumbles, from);
}

// ---------------------------------------------------------------- the mass

void PlayerController::set_mass_shape(float weight) {
    if (mass_player) mass_player->set_blend_shape_weight(0, weight);
}

void PlayerController::tween_bar() {
    Image* bar = bar_filled.get();
    if (!bar) return;
    // The newest target wins; the older tween would only fight it for the same fill.
    bar_tween_.kill();
    // The tween may outlive the image, so both callbacks hold a Ref and do nothing to an image
    // that has gone.
    Ref<Image> ref = bar;
    bar_tween_ =
        Tweens::to(
            bar, [ref] { return ref ? ref->fill_amount() : 0.0f; },
            [ref](float v) {
                if (ref) ref->set_fill_amount(v);
            },
            RacingRules::bar_fill(count_dumbles, max_dumbles), RaceTuning::get().bar_tween_seconds)
            .set_ease(Ease::linear);
}

void PlayerController::collect_dumbels() {
    // The picking-up itself is left to RacingRules, which receives the mass and the collider
    // buffer. The callback adds what belongs to the hero: bar, sound and trace.
    const RacingRules::Collector c = RacingRules::collector_of(*this);
    RacingRules::collect_dumbels(c, count_dumbles, hitColliders, [this](Dumble_type&) {
        tween_bar();
        if (SoundManager::instance) SoundManager::instance->Play("collect_cube");
        Trace::event("dumbbell_taken", {{"color", dumbel_color_name(dumbel_clr)},
                                        {"stage", actual_sub_level},
                                        {"mass", count_dumbles}});
    });
}

void PlayerController::half_rate_drain() {
    // The shape is set before the drain, so it shows the mass as it stood at the start of this
    // step; full_rate_push sets it after.
    set_mass_shape(RacingRules::mass_shape_weight(count_dumbles));
    RacingRules::half_drain(count_dumbles, Time::delta_time(), speed_decrease_push);
    tween_bar();
}

// ---------------------------------------------------------------- pushing

SubLevelDetails* PlayerController::current_stage() const {
    ControlGame* cg = ControlGame::instance.get();
    // actual_sub_level equals the number of stages once the last one is done, so null is a normal
    // answer here and callers must test for it.
    if (!cg || actual_sub_level < 0 || actual_sub_level >= int(cg->sublvl.size())) return nullptr;
    return cg->sublvl[size_t(actual_sub_level)].get();
}

int PlayerController::stage_count() const {
    ControlGame* cg = ControlGame::instance.get();
    return cg ? int(cg->sublvl.size()) : 0;
}

void PlayerController::push_event() {
    // "Released" means the thumb is off the stick: a stick held straight forward reads exactly 0
    // sideways and must still push.
    leaning_on_ = nullptr;
    if (!joystick || !joystick->pressed()) {
        // Draining leaves fractions; letting go rounds the mass up to whole dumbbells, so 2.3
        // becomes 3.
        count_dumbles = std::ceil(count_dumbles);
        return;
    }
    SubLevelDetails* stage = current_stage();
    if (!stage) return;

    RaycastHit hit;
    const bool got = Physics::raycast(transform()->position(), transform()->forward(), hit,
                                      RaceTuning::get().push_ray_length, LayerMask(push_layer));
    BoxPush* box = got ? box_of(hit.collider) : nullptr;
    const bool mine = box && box->color == dumbel_clr;
    // Set before the kind is looked at, so the hero keeps to its block's face even when a case
    // below returns without pushing, for example with no mass left.
    if (mine) leaning_on_ = box;
    const int K = stage->indexGround;

    // Every case must either return or leave flag set and box known to be the hero's own, because
    // the end test after the switch uses both without checking.
    bool* flag = nullptr;
    switch (K) {
        case ConstaneGame::IS_SWIM:
        case ConstaneGame::IS_RUSH:
        case ConstaneGame::IS_SKATES:
            if (!mine) return;
            // These flags stay set when the hero loses contact, and stage_done clears them. The
            // pose therefore lasts for the whole crossing.
            flag = K == ConstaneGame::IS_SWIM   ? &isSwimming
                   : K == ConstaneGame::IS_RUSH ? &isRush
                                                : &isSkates;
            *flag = true;
            half_rate_drain();
            // Worked out after the drain, so the block's speed follows the mass that is left.
            box->speed = RacingRules::carry_speed(count_dumbles);
            box->pushing();
            break;
        case ConstaneGame::IS_BO:
            if (!mine) return;
            flag = &isBo;
            isBo = true;
            half_rate_drain();
            box->PushingRush();
            break;
        case ConstaneGame::IS_FLY: {
            if (!mine || !box->active_push) return;
            const float hx = transform()->position().x;
            const float bx = box->transform()->position().x;
            const float line_up = RaceTuning::get().fly_line_up;
            // The hero must stand within line_up of the block's centre in x before it flies: with
            // a block at 2 and a line_up of 0.3, from 1.7 to 2.3.
            if (hx < bx - line_up || hx > bx + line_up) return;
            flag = &isFly;
            isFly = true;
            half_rate_drain();
            box->PushingRushByIndexSub(actual_sub_level);
            break;
        }
        case ConstaneGame::IS_STILTS:
            if (!mine) return;
            flag = &isStilts;
            isStilts = true;
            half_rate_drain();
            box->pushingStilts();
            Log::info("pushing");
            break;
        case ConstaneGame::IS_ROOF:
            return;  // crossed through the trigger handler
        // Takes every kind not named above, including IS_PUSH, IS_PUSH_BALL and IS_LEO_DU. Only
        // here does pushing require mass.
        default:
            if (!got) {
                ispushing = false;
                return;
            }
            if (!mine || count_dumbles == 0.0f) return;
            flag = &ispushing;
            full_rate_push(box, hit.collider);
            break;
    }
    // K was read before the push, so it still names this stage. Nothing may use box after
    // stage_done, which destroys its object.
    if (RacingRules::pusher_at_end(*box)) stage_done(box, *flag, K != ConstaneGame::IS_STILTS);
}

void PlayerController::full_rate_push(BoxPush* box, Collider* hit) {
    ispushing = true;
    Rigidbody* rb = hit ? hit->attached_rigidbody() : nullptr;
    RacingRules::drain(count_dumbles, Time::delta_time(), speed_decrease_push);
    set_mass_shape(RacingRules::mass_shape_weight(count_dumbles));
    // Running out makes the block immovable and asks the stage for new dumbbells in the hero's
    // colour. push_event does not come here with a mass of 0, so the refill is asked for once each
    // time the mass runs out.
    if (count_dumbles <= 0.0f) {
        set_kinematic_if(rb, true);
        count_dumbles = 0.0f;
        if (SubLevelDetails* stage = current_stage())
            stage->instantiate_dumbels_by_number(dumbel_clr, RaceTuning::get().refill_dumbbells);
    } else {
        // A block that is not kinematic can take the shove from on_controller_collider_hit, which
        // ignores kinematic bodies.
        set_kinematic_if(rb, false);
    }
    tween_bar();
    box->pushing();
}

void PlayerController::enter_next_stage(bool log_ddd, bool log_to_podium) {
    if (UiManager2::instance) UiManager2::instance->increase_sublevel();
    // Traced before the index goes up, so the event names the stage just finished.
    Trace::event("stage_done",
                 {{"racer", dumbel_color_name(dumbel_clr)}, {"stage", actual_sub_level}});
    ++actual_sub_level;
    // Asked with the raised index. If the race goes on, the hero's dumbbells are placed in the
    // stage it is now entering.
    if (!RacingRules::hero_finished(actual_sub_level, stage_count())) {
        if (ControlGame* cg = ControlGame::instance.get())
            cg->instantiate_dumbels_by_sublevel(actual_sub_level, dumbel_clr);
        if (log_ddd) Log::info("ddd");
    } else {
        finish(log_to_podium);
    }
}

void PlayerController::stage_done(BoxPush* box, bool& flag, bool log_ddd) {
    // Read before enter_next_stage raises actual_sub_level, after which current_stage would give
    // the next stage or null.
    const int kind = current_stage() ? current_stage()->indexGround : ConstaneGame::IS_PUSH;
    // Cleared before the next stage is entered, so the hero does not carry this crossing's pose
    // and movement into it.
    flag = false;
    // Every row but the stilts says "ddd" on entering the next stage; all say "to podium".
    enter_next_stage(log_ddd, true);
    if (kind == ConstaneGame::IS_FLY) box->active_push = false;
    World::current().destroy(box->game_object());
}

void PlayerController::on_trigger_stay(Collider* other) {
    if (!other) return;
    GameObject* go = other->game_object();
    if (go->name().find(Names::PART_GROUND4_LEODU) == std::string::npos) return;
    BoxPush* box = go->get_component<BoxPush>();
    if (!box) return;
    // Each call acts only when the current stage has its kind. If the first one finishes a LeoDu
    // stage it also clears active_push, so the second returns at once even when the next stage is
    // a roof.
    leodu_piece(box, ConstaneGame::IS_LEO_DU, isLeoDu);
    leodu_piece(box, ConstaneGame::IS_ROOF, isRoof);
}

void PlayerController::leodu_piece(BoxPush* box, int kind, bool& flag) {
    // The pieces that carry the hero are the red ones.
    if (box->color != dumbel_color::red || !box->active_push) return;
    SubLevelDetails* stage = current_stage();
    if (!stage || stage->indexGround != kind) return;
    flag = true;
    // Riding a piece costs mass on every trigger call, at the same half rate as the other
    // crossings.
    half_rate_drain();
    if (RacingRules::past_piece_end(transform()->local_position().z, *box) && box->active_push) {
        flag = false;
        enter_next_stage(false, false);
        // The hero may still be inside this trigger on the next step; an inactive piece cannot
        // finish a second stage.
        box->active_push = false;
    }
}

// ---------------------------------------------------------------- the finish

void PlayerController::finish(bool log_to_podium) {
    // Hides the bar's parent, so whatever frames the bar goes with it.
    if (bar_filled)
        if (Transform* bar_parent = bar_filled->transform()->parent())
            bar_parent->game_object()->set_active(false);
    RacingRules::halt_opponents();
    if (log_to_podium) Log::info("to podium");
    // Set here because player_movements, which normally chooses the pose, no longer runs once
    // gameRun is false.
    change_animation_state(Names::ANIM_RUN);
    // These two flags switch fixed_update over from steering, collecting and pushing to
    // podium_walk, starting with the next step.
    to_podium = true;
    gameRun = false;
    if (joystick) joystick->game_object()->set_active(false);
    if (UiManager2* ui = UiManager2::instance.get()) ui->hide_boost();
    Trace::event("race_finished", {{"winner", dumbel_color_name(dumbel_clr)}});
}

void PlayerController::podium_walk() {
    // The last crossing may have left its props on, and set_accessories is not called after the
    // race.
    set_active_if(SkateLeft, false);
    set_active_if(SkateRight, false);
    set_active_if(StiltLeft, false);
    set_active_if(StiltRight, false);
    set_active_if(RoofObject, false);

    GameObject* pre = GameObject::find_with_tag(Names::TAG_PRE_POS);
    GameObject* place = GameObject::find_with_tag(Names::TAG_PODIUM_POS);
    GameObject* podium = GameObject::find_with_tag(Names::TAG_PODIUM);
    // The walk has two legs: first to the pre-position, then to the podium place. reach_pre_pos
    // tells which one is under way.
    GameObject* leg = reach_pre_pos ? place : pre;
    if (!leg) {
        Log::errorf("PlayerController: no object tagged '{}' for the podium walk",
                    reach_pre_pos ? Names::TAG_PODIUM_POS : Names::TAG_PRE_POS);
        // Ends the walk, so the error is written once and not on every step.
        to_podium = false;
        return;
    }
    Transform* t = transform();
    const Vec3 here = t->position();
    // The goal takes the hero's own height, which keeps the walk level; coming down to the ground
    // is handled separately below.
    const Vec3 goal(leg->transform()->position().x, here.y, leg->transform()->position().z);
    Vec3 next = math::move_towards(here, goal, speed * Time::delta_time());
    if (knows_ground && here.y != ground_y) {
        // Fixed once, on the first step of the drop, so the descent is even: 3.8 above the ground
        // gives about 12.7 per second and takes 0.3 s. Worked out anew each step, it would shrink
        // with the remaining height and slow the landing.
        if (drop_speed <= 0.0f) drop_speed = std::abs(here.y - ground_y) / kDropSeconds;
        next.y = math::move_towards(Vec3(0, here.y, 0), Vec3(0, ground_y, 0),
                                    drop_speed * Time::delta_time())
                     .y;
    }
    t->set_position(next);
    // Only x and z count, so a hero still coming down can complete a leg.
    if (math::distance(Vec3(next.x, 0, next.z), Vec3(goal.x, 0, goal.z)) >= kPodiumReach) return;
    if (!reach_pre_pos) {
        reach_pre_pos = true;
        return;
    }
    arrive_on_podium(place, podium);
}

void PlayerController::arrive_on_podium(GameObject* podium_pos, GameObject* podium) {
    // podium_pos is set here, since podium_walk gives up without it, but podium may be null and is
    // tested below.
    transform()->set_parent(podium_pos->transform(), true);
    transform()->set_euler_angles(Vec3(0.0f, 180.0f, 0.0f));
    change_animation_state(Names::ANIM_WIN);
    // Removes the mass from the hero's shape for the win pose; count_dumbles itself is not
    // changed.
    set_mass_shape(0.0f);
    if (podium) {
        Tweens::move(podium->transform(), podium->transform()->position() + Vec3(0, kPodiumRise, 0),
                     kPodiumRiseSeconds)
            .on_complete([] { Log::info("you wiiiin"); });
    } else {
        Log::error("PlayerController: no object tagged 'podium' to raise");
    }
    // Stops the walk, so this runs once. The win panel appears straight away, without waiting for
    // the podium to finish rising.
    to_podium = false;
    if (UiManager2::instance) UiManager2::instance->show_win_panel();
}

// ---------------------------------------------------------------- contact shove

void PlayerController::on_controller_collider_hit(const ControllerColliderHit& hit) {
    BoxPush* box = hit.collider ? hit.collider->get_component<BoxPush>() : nullptr;
    // Only a block of the hero's own colour gives way, and only while the hero has mass.
    if (!box || box->color != dumbel_clr || count_dumbles == 0.0f) return;
    Rigidbody* rb = hit.collider->attached_rigidbody();
    if (!rb || rb->is_kinematic()) return;
    // The vertical part is dropped so that contact slides the block and never lifts it or presses
    // it down.
    rb->set_velocity(Vec3(hit.move_direction.x, 0.0f, hit.move_direction.z) * powerPush);
}
