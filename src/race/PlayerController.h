#pragma once
// PlayerController: the player's hero in a race. Steered by the on-screen joystick it runs over
// the stages, gathers the dumbbells of its colour (mass), drives its own pusher through each
// stage's obstacle, and after the last stage walks to the podium. Its pet trots around it.
#include <memory>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "race/ConstaneGame.h"

class BoxPush;
class SubLevelDetails;

class PlayerController : public Behaviour {
public:
    Ref<GameObject> characterPlayer;  // scene-set: the visible model
    dumbel_color dumbel_clr = dumbel_color::red;  // scene-set
    Ref<Transform> dumbel_pos;  // scene-set: carry point (a direct child)
    Ref<SkinnedMeshRenderer> mass_player;  // found at start-up in the model
    int actual_sub_level = 0;  // scene-set: the stage the hero is in
    Ref<Joystick> joystick;  // scene-set
    float count_dumbles = 0.0f;  // the mass, in dumbbells
    float max_dumbles = 10.0f;  // scene-set: mass capacity
    float speed_decrease_push = 1.0f;  // scene-set: mass drained per second
    Ref<Transform> overlap_pos;  // scene-set: centre of the pick-up sphere
    float overlap_radius = 1.0f;  // scene-set
    int dumbles_layer = 0;  // scene-set: layer mask of the dumbbells
    int push_layer = 0;  // scene-set: layer mask of the pushers
    float speed = 8.0f;  // scene-set: movement speed
    Ref<CharacterController> controller;  // fetched at start-up
    Vec3 movement{0.0f};  // the last (H, verticalGravity, V)
    float gravity = 15.0f;
    float verticalGravity = 0.0f;
    Ref<Animator> anim;  // the model's animator, fetched at start-up
    std::string current_state_anim;
    std::vector<Ref<Collider>> hitColliders;  // found by the latest pick-up query
    Ref<Image> bar_filled;  // scene-set: the mass bar (its parent holds the bar)
    Ref<GameObject> SkateLeft, SkateRight;  // scene-set
    Ref<GameObject> StiltLeft, StiltRight;  // scene-set
    Ref<GameObject> RoofObject;  // scene-set
    bool gameRun = false;
    bool to_podium = false;
    bool reach_pre_pos = false;
    float ground_y = 0.0f;  // the hero's height the last time it stood on the ground
    bool knows_ground = false;
    float drop_speed = 0.0f;  // the podium walk's descent from a crossing's height
    bool ispushing = false;
    bool isSwimming = false, isSkates = false, isLeoDu = false, isStilts = false;
    bool isFly = false, isBo = false, isRush = false, isRoof = false;
    bool isPushBall = false;  // scene-set
    bool isSwing_Hook = false;  // scene-set
    std::vector<Ref<GameObject>> listPets;  // scene-set: pet templates by pet index
    std::vector<Ref<Transform>> listPointMovePets;  // scene-set: at least one
    std::vector<Ref<Transform>> tempPointMovePets;  // points not yet visited in this pass
    Ref<GameObject> currentPet;
    Ref<Transform> endPointPet;
    std::vector<std::shared_ptr<Material>> listMaterialPlayers;  // scene-set: skins by index
    float speedPet = 3.0f;
    float powerPush = 4.0f;

    static void describe(TypeInfo<PlayerController>& t) {
        t.field("characterPlayer", &PlayerController::characterPlayer)
            .field("dumbel_clr", &PlayerController::dumbel_clr)
            .field("dumbel_pos", &PlayerController::dumbel_pos)
            .field("actual_sub_level", &PlayerController::actual_sub_level)
            .field("joystick", &PlayerController::joystick)
            .field("max_dumbles", &PlayerController::max_dumbles)
            .field("speed_decrease_push", &PlayerController::speed_decrease_push)
            .field("overlap_pos", &PlayerController::overlap_pos)
            .field("overlap_radius", &PlayerController::overlap_radius)
            .field("dumbles_layer", &PlayerController::dumbles_layer)
            .field("push_layer", &PlayerController::push_layer)
            .field("speed", &PlayerController::speed)
            .field("bar_filled", &PlayerController::bar_filled)
            .field("SkateLeft", &PlayerController::SkateLeft)
            .field("SkateRight", &PlayerController::SkateRight)
            .field("StiltLeft", &PlayerController::StiltLeft)
            .field("StiltRight", &PlayerController::StiltRight)
            .field("RoofObject", &PlayerController::RoofObject)
            .field("isPushBall", &PlayerController::isPushBall)
            .field("isSwing_Hook", &PlayerController::isSwing_Hook)
            .field("listPets", &PlayerController::listPets)
            .field("listPointMovePets", &PlayerController::listPointMovePets)
            .field("listMaterialPlayers", &PlayerController::listMaterialPlayers)
            .field("powerPush", &PlayerController::powerPush);
    }

    void start() override;
    /// The pet, once per frame.
    void update() override;
    /// Scale, podium walk, then motion, collecting and pushing, and the come-back of a hero
    /// that fell off the course: once per physics step.
    void fixed_update() override;
    /// The contact shove given to a loose block of the hero's colour.
    void on_controller_collider_hit(const ControllerColliderHit& hit) override;
    /// LeoDu and Roof pieces carry the hero while it stays inside them.
    void on_trigger_stay(Collider* other) override;

    /// One joystick-driven motion step.
    void player_movements();
    /// Plays `state` unless it is the state played last.
    void change_animation_state(const std::string& state);
    /// Takes every dumbbell of the hero's colour in reach, up to the capacity.
    void collect_dumbels();
    /// Drives the hero's pusher through the current stage.
    void push_event();

private:
    SubLevelDetails* current_stage() const;
    int stage_count() const;
    void set_accessories(const std::string& state);
    /// The kind whose pose the hero takes, from its crossing flags; -1 when none is set.
    int crossing_kind() const;
    void turn_hero(float H, float V);
    void move_pet();
    void podium_walk();
    void arrive_on_podium(GameObject* podium_pos, GameObject* podium);
    void set_mass_shape(float weight);
    void tween_bar();
    void half_rate_drain();
    void full_rate_push(BoxPush* box, Collider* hit);
    void stage_done(BoxPush* box, bool& flag, bool log_ddd);
    void leodu_piece(BoxPush* box, int kind, bool& flag);
    void enter_next_stage(bool log_ddd, bool log_to_podium);
    void finish(bool log_to_podium);
    void apply_stored_skin_and_pet();
    bool keeps_to_block_face(float H, float V) const;
    float toward_block_centre() const;
    void keep_to_stage_end();
    bool fall_is_the_swings() const;
    void come_back_if_fallen();

    Tween bar_tween_;
    Vec3 start_position_{0.0f};  // where the race started the hero: its lane and height
    Ref<BoxPush> leaning_on_;  // its own block, met by the last push step's ray; else null
};
