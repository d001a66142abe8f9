#include "opponents/AiPlayer.h"

#include <algorithm>
#include <cmath>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/RaceTuning.h"
#include "race/RacingRules.h"
#include "race/SubLevelDetails.h"

namespace {

constexpr float k_arrived = 0.5f;  // remaining path length that counts as arrival
constexpr float k_up_to_speed = 0.9f;  // share of its top speed that counts as up to speed

bool is_opponent_colour(dumbel_color c) {
    return c == dumbel_color::blue || c == dumbel_color::yellow || c == dumbel_color::green;
}

float angle_degrees(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0.0f;
    return glm::degrees(std::acos(glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

void set_active(const Ref<GameObject>& go, bool on) {
    if (go) go->set_active(on);
}

const char* kind_name(int kind) {
    switch (kind) {
        case ConstaneGame::IS_PUSH_BALL:
            return "ball";
        case ConstaneGame::IS_LEO_DU:
        case ConstaneGame::IS_ROOF:
            return "LeoDu piece";
        default:
            return "pusher";
    }
}

}  // namespace

// ---------------------------------------------------------------- start-up and each frame

void AiPlayer::start() {
    const RaceTuning& tuning = RaceTuning::get();
    speed_decrease_push = static_cast<float>(Random::range(tuning.drain_min, tuning.drain_max + 1));
    gameRun = true;
    agent = get_component<NavMeshAgent>();
    start_position_ = transform()->position();
}

void AiPlayer::update() {
    if (characterAI) {
        characterAI->transform()->set_local_scale(
            Vec3(RacingRules::model_scale(count_dumbles, max_dumbles)));
    }
    come_back_if_fallen();
    if (!gameRun) return;
    collect_dumbels();
    if (is_pushing) ai_pushing();
    if (!gameRun || !agent || !agent->has_path()) return;

    const float turn =
        angle_degrees(transform()->forward(), agent->steering_target() - transform()->position());
    agent->acceleration = turn * agent->speed;
    // Facing its corner squarely it would keep whatever speed it has, and an agent that set off
    // slowly (or was slowed by a crowd) would crawl for the rest of the leg: until it is up to
    // speed it speeds up at least at its top speed per second.
    if (glm::length(agent->velocity()) < k_up_to_speed * agent->speed)
        agent->acceleration = std::max(agent->acceleration, agent->speed);

    if (agent->remaining_distance() >= k_arrived && !slot_served()) return;
    if (is_going_push) {
        is_pushing = true;
        if (SubLevelDetails* stage = current_stage()) play_pushing_pose(stage->indexGround);
        is_going_push = false;
        return;
    }
    if (is_pushing) return;
    const int tour = static_cast<int>(positions_selected_list.size());
    if (dest_count >= tour) {
        // A tour of one slot ends at that slot; the pusher is next.
        head_for_pusher();
        return;
    }
    change_animation_state(Names::ANIM_RUN);
    if (const Ref<Transform>& slot = positions_selected_list[dest_count])
        agent->SetDestination(slot->position());
    dest_count++;
    if (dest_count == tour || std::floor(count_dumbles) == max_dumbles) head_for_pusher();
}

// ---------------------------------------------------------------- collecting and the tour

bool AiPlayer::slot_served() {
    // Within reach of the slot it walks to, with nothing of its colour left lying there, the
    // walk has done its work: it need not stand on the slot itself, which another racer may
    // hold (three opponents converging on neighbouring slots can hold each other off for good).
    if (is_going_push || dest_count < 1 || dest_count > int(positions_selected_list.size()))
        return false;
    Transform* slot = positions_selected_list[size_t(dest_count - 1)].get();
    if (!slot || agent->remaining_distance() >= overlap_radius) return false;
    for (Transform* c : slot->children())
        if (Dumble_type* d = c->game_object()->get_component<Dumble_type>())
            if (!d->is_taken && d->color == dumbel_clr) return false;
    return true;
}

void AiPlayer::collect_dumbels() {
    const RacingRules::Collector c = RacingRules::collector_of(*this);
    // Then it crosses the dumbbell off the stage's list of its colour.
    RacingRules::collect_dumbels(c, count_dumbles, hitColliders, [this](Dumble_type& d) {
        if (SubLevelDetails* stage = current_stage())
            if (auto* list = own_list(*stage))
                list->erase(std::remove_if(list->begin(), list->end(),
                                           [&d](const Ref<Dumble_type>& r) { return r.get() == &d; }),
                            list->end());
    });
}

void AiPlayer::fill_selected_positions() {
    // These are the three colours own_list knows, which is why its result can be dereferenced
    // below without a null test.
    if (!is_opponent_colour(dumbel_clr)) return;
    SubLevelDetails* stage = current_stage();
    if (!stage) return;
    positions_selected_list.clear();
    const std::vector<Ref<Dumble_type>>& list = *own_list(*stage);
    // The first max_dumbles in spawn order, or as many as there are.
    for (size_t i = 0; i < list.size() && static_cast<float>(i) < max_dumbles; ++i)
        if (list[i] && list[i]->transform()->parent())
            positions_selected_list.push_back(list[i]->transform()->parent());
}

void AiPlayer::first_destination() {
    Log::info("first_destination");
    change_animation_state(Names::ANIM_RUN);
    if (!agent) return;
    // dest_count is not reset here; back_to_collecting and stage_done set it to 0 before calling.
    if (dest_count >= static_cast<int>(positions_selected_list.size())) {
        head_for_pusher();  // nothing of its colour to gather here
        return;
    }
    if (const Ref<Transform>& slot = positions_selected_list[dest_count])
        agent->SetDestination(slot->position());
    dest_count++;
}

void AiPlayer::come_back_if_fallen() {
    ControlGame* cg = ControlGame::instance.get();
    if (!cg || !cg->has_fallen(transform()->position())) return;
    const auto back = cg->stage_start(actual_sub_level, start_position_);
    if (!back) return;
    const Vec3 from = transform()->position();
    // A warp drops the path: walk on to where it was going.
    const bool walking = agent && agent->has_path();
    const Vec3 goal = walking ? agent->destination() : Vec3(0.0f);
    if (!agent || !agent->Warp(*back)) transform()->set_position(*back);
    if (walking) agent->SetDestination(goal);
    ControlGame::came_back(dumbel_clr, actual_sub_level, count_dumbles, from);
}

void AiPlayer::head_for_pusher() {
    const Vec3 point = pusher_point();
    // pusher_point may have given up, which clears is_going_push and disables the agent; going on
    // would set the flag again.
    if (!gameRun) return;  // the stage had no pusher for this colour
    if (agent) agent->SetDestination(point);
    is_going_push = true;
    // back_to_collecting asks the stage for this many new dumbbells once the load is spent. The
    // cast drops fractions: 7.6 is saved as 7.
    save_dumbels_count = static_cast<int>(count_dumbles);
}

Vec3 AiPlayer::pusher_point() {
    SubLevelDetails* stage = current_stage();
    if (!stage) return transform()->position();
    // Every kind but the ball is approached through the pusher block, even LeoDu and Roof stages,
    // where ai_pushing then works with the LeoDu piece. Such stages need both objects.
    const int kind = stage->indexGround == ConstaneGame::IS_PUSH_BALL ? ConstaneGame::IS_PUSH_BALL
                                                                      : ConstaneGame::IS_PUSH;
    GameObject* piece = own_piece(*stage, kind);
    if (!piece) return transform()->position();
    const Vec3 p = piece->transform()->position();
    // The same distance push_block and push_by_mass hold, so pushing starts without a jump in z: a
    // pusher at z 20 and speedAI 2.8 give 17.2.
    return Vec3(p.x, p.y, p.z - speedAI);
}

// ---------------------------------------------------------------- animation and contacts

void AiPlayer::play_pushing_pose(int kind) {
    // A code the game does not know plays nothing.
    if (const char* pose = RacingRules::pose_for_kind(kind)) change_animation_state(pose);
}

void AiPlayer::change_animation_state(const std::string& state) {
    if (state == current_state_anim) return;
    if (anim) anim->Play(state);
    current_state_anim = state;
    const RacingRules::Props props = RacingRules::props_for(state);  // no roof on opponents
    set_active(SkateLeft, props.skates);
    set_active(SkateRight, props.skates);
    set_active(StiltLeft, props.stilts);
    set_active(StiltRight, props.stilts);
}

void AiPlayer::on_collision_stay(const Collision& c) {
    if (!c.collider) return;
    GameObject* other = c.collider->game_object();
    // The name part may stand anywhere in the object's name.
    if (other->name().find(Names::PART_PUSH_BALL) == std::string::npos) return;
    auto* ball = other->get_component<BoxPush>();
    SubLevelDetails* stage = current_stage();
    if (!ball || ball->color != dumbel_clr || !stage ||
        stage->indexGround != ConstaneGame::IS_PUSH_BALL)
        return;
    // push_ball switches this body between free and kinematic; until the first contact with its
    // own ball it has none to switch.
    RigidBall = c.rigidbody ? c.rigidbody : other->get_component<Rigidbody>();
}

void AiPlayer::on_controller_collider_hit(const ControllerColliderHit& hit) {
    Rigidbody* body = hit.rigidbody();
    if (!body || body->is_kinematic()) return;
    const Vec3 d = hit.move_direction;
    // The velocity is replaced, not added to, and its vertical part is dropped so that bodies are
    // shoved along the ground.
    body->set_velocity(Vec3(d.x, 0, d.z) * powerPush);
}

// ---------------------------------------------------------------- halting and bad data

void AiPlayer::halt() {
    // Repeating the call does no harm, which win relies on when it halts every opponent and then
    // itself.
    gameRun = false;
    change_animation_state(Names::ANIM_IDLE);
    if (agent) {
        agent->set_is_stopped(true);
        agent->set_enabled(false);
    }
}

void AiPlayer::give_up(const std::string& why) {
    Log::errorf("AiPlayer on '{}' ({}): {}; it stops racing", game_object()->name(),
                dumbel_color_name(dumbel_clr), why);
    is_pushing = false;
    is_going_push = false;
    halt();
}

// More than a lookup: a failure halts the opponent for good. With 2 stages, index 2 already gives
// up.
SubLevelDetails* AiPlayer::current_stage() {
    ControlGame* control = ControlGame::instance.get();
    if (!control) {
        give_up("no level controller in the scene");
        return nullptr;
    }
    if (actual_sub_level < 0 || actual_sub_level >= static_cast<int>(control->sublvl.size()) ||
        !control->sublvl[actual_sub_level]) {
        give_up(fmt::format("stage {} runs past the {} stages", actual_sub_level,
                            control->sublvl.size()));
        return nullptr;
    }
    return control->sublvl[actual_sub_level].get();
}

std::vector<Ref<Dumble_type>>* AiPlayer::own_list(SubLevelDetails& stage) const {
    switch (dumbel_clr) {
        case dumbel_color::blue:
            return &stage.blue_dumbels_list;
        case dumbel_color::yellow:
            return &stage.yellow_dumbels_list;
        case dumbel_color::green:
            return &stage.green_dumbels_list;
        default:
            return nullptr;
    }
}

GameObject* AiPlayer::own_piece(SubLevelDetails& stage, int kind) {
    Ref<GameObject>* piece = nullptr;
    const bool ball = kind == ConstaneGame::IS_PUSH_BALL;
    // Roof stages share the LeoDu piece; every remaining kind falls to the pusher block.
    const bool leodu = kind == ConstaneGame::IS_LEO_DU || kind == ConstaneGame::IS_ROOF;
    switch (dumbel_clr) {
        case dumbel_color::blue:
            piece = ball ? &stage.blue_push_ball : leodu ? &stage.blue_leodu : &stage.blue_push;
            break;
        case dumbel_color::yellow:
            piece = ball    ? &stage.yellow_push_ball
                    : leodu ? &stage.yellow_leodu
                            : &stage.yellow_push;
            break;
        case dumbel_color::green:
            piece = ball ? &stage.green_push_ball : leodu ? &stage.green_leodu : &stage.green_push;
            break;
        default:
            break;
    }
    // Requiring the BoxPush here lets ai_pushing dereference that component without a test of its
    // own.
    if (!piece || !*piece || !(*piece)->get_component<BoxPush>()) {
        give_up(fmt::format("stage {} has no {} of its colour", actual_sub_level, kind_name(kind)));
        return nullptr;
    }
    return piece->get();
}
