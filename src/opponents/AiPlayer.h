#pragma once
// AiPlayer: a computer-driven racer. In each stage it plans a tour of the slots holding
// dumbbells of its colour, walks it on the navigation mesh picking up every dumbbell of its
// colour within reach, then walks to the point behind its pusher and pushes it through the
// stage (ai_pushing). It moves on to the next stage, goes back to collecting when its mass runs
// out, and wins the race on completing its third stage.
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/ConstaneGame.h"

class BoxPush;
class SubLevelDetails;
class Dumble_type;

class AiPlayer : public Behaviour {
public:
    Ref<GameObject> characterAI;  // scene-set: the model; its scale follows the mass
    dumbel_color dumbel_clr = dumbel_color::none;  // scene-set: blue, yellow or green
    Ref<Transform> dumbel_pos;  // scene-set: the carry point
    Ref<SkinnedMeshRenderer> mass_player;  // scene-set: blend shape 0 shows the mass
    int actual_sub_level = 0;
    float count_dumbles = 0.0f;
    float max_dumbles = 10.0f;  // scene-set: capacity and tour length
    float speed_decrease_push = 0.0f;  // drawn at start-up: 2, 3 or 4 per second
    Ref<Transform> overlap_pos;  // scene-set: centre of the pick-up sphere
    float overlap_radius = 1.0f;  // scene-set
    int dumbles_layer = 0;  // scene-set: layer mask of the dumbbells
    Ref<Animator> anim;  // scene-set
    std::string current_state_anim;
    std::vector<Ref<Collider>> hitColliders;  // found by the last pick-up query
    Ref<NavMeshAgent> agent;  // fetched at start-up
    bool gameRun = false;
    bool is_pushing = false;
    bool is_going_push = false;
    std::vector<Ref<Transform>> positions_selected_list;  // the tour of this stage
    int dest_count = 0;
    int save_dumbels_count = 0;
    Ref<Image> flag;  // scene-set
    Ref<Text> name;  // scene-set
    Ref<GameObject> SkateLeft, SkateRight;  // scene-set: shown only in "Skates"
    Ref<GameObject> StiltLeft, StiltRight;  // scene-set: shown only in "Stilts"
    float speedAI = 2.8f;  // how far behind its pusher it stands
    float speed = 9.0f;  // forward speed base on LeoDu and Roof stages
    bool isRunPushBall = false;
    Ref<Rigidbody> RigidBall;
    float powerPush = 6.0f;

    static void describe(TypeInfo<AiPlayer>& t) {
        t.field("characterAI", &AiPlayer::characterAI)
            .field("dumbel_clr", &AiPlayer::dumbel_clr)
            .field("dumbel_pos", &AiPlayer::dumbel_pos)
            .field("mass_player", &AiPlayer::mass_player)
            .field("actual_sub_level", &AiPlayer::actual_sub_level)
            .field("max_dumbles", &AiPlayer::max_dumbles)
            .field("overlap_pos", &AiPlayer::overlap_pos)
            .field("overlap_radius", &AiPlayer::overlap_radius)
            .field("dumbles_layer", &AiPlayer::dumbles_layer)
            .field("anim", &AiPlayer::anim)
            .field("flag", &AiPlayer::flag)
            .field("name", &AiPlayer::name)
            .field("SkateLeft", &AiPlayer::SkateLeft)
            .field("SkateRight", &AiPlayer::SkateRight)
            .field("StiltLeft", &AiPlayer::StiltLeft)
            .field("StiltRight", &AiPlayer::StiltRight)
            .field("speedAI", &AiPlayer::speedAI)
            .field("speed", &AiPlayer::speed)
            .field("powerPush", &AiPlayer::powerPush)
            .method("fill_selected_positions", &AiPlayer::fill_selected_positions)
            .method("first_destination", &AiPlayer::first_destination);
    }

    void start() override;
    void update() override;
    void on_collision_stay(const Collision& c) override;
    void on_controller_collider_hit(const ControllerColliderHit& hit) override;

    /// The pick-up step: takes every dumbbell of its colour within reach, up to its capacity.
    void collect_dumbels();
    /// Plans the tour: the slots of the first max_dumbles dumbbells of its colour in the stage.
    void fill_selected_positions();
    /// Sets off toward the next slot of the tour (straight to the pusher if none is left).
    void first_destination();
    /// The pushing step of the current stage's kind; once per frame while is_pushing.
    void ai_pushing();
    /// Plays a state (once; the same state again does nothing) and shows skates or stilts.
    void change_animation_state(const std::string& state);
    /// Stops this opponent for good: not racing, "idle", its agent stopped and disabled.
    void halt();

private:
    SubLevelDetails* current_stage();
    /// The stage's object of this colour for the kind: pusher block, ball or LeoDu piece.
    GameObject* own_piece(SubLevelDetails& stage, int kind);
    std::vector<Ref<Dumble_type>>* own_list(SubLevelDetails& stage) const;
    Vec3 pusher_point();
    /// The tour's current slot is within reach and holds nothing more of its colour.
    bool slot_served();
    void head_for_pusher();
    void come_back_if_fallen();
    void play_pushing_pose(int kind);
    /// Halts with one error line when the stage data cannot carry this opponent on.
    void give_up(const std::string& why);

    // Shared steps of the pushing kinds.
    void drain();
    void half_drain();
    void back_to_collecting();
    void stage_done(GameObject* piece);
    void win(int kind);

    // The pushing kinds.
    void push_block(BoxPush& pusher);
    void push_ball(BoxPush& ball);
    void push_by_mass(BoxPush& pusher, float height, bool own_height);
    void cross_on_piece(BoxPush& piece);
    void leap_pusher(BoxPush& pusher, int kind);

    Vec3 start_position_{0.0f};  // where the race started it: its lane and height
};
