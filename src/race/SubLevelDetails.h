#pragma once
// SubLevelDetails: one stage of the course. It holds the stage's dumbbell slots, its four pusher
// blocks (with their balls and LeoDu pieces), its ground pieces with their alternative surfaces,
// and the dumbbells placed for each opponent colour. The level controller lays it out once per
// scene load; racers place their dumbbells in it as they enter it.
#include <memory>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "race/ConstaneGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"

class SubLevelDetails : public Behaviour {
public:
    std::vector<Ref<Dumble_position>> list_positions;  // scene-set: the dumbbell slots
    Ref<GameObject> dumbel;  // scene-set: the dumbbell template
    int nbr_dumbel = 0;  // scene-set: per racer entering the stage
    std::vector<std::shared_ptr<Material>> mats;  // scene-set: yellow, red, blue, green
    Ref<GameObject> yellow_push;
    Ref<GameObject> blue_push;
    Ref<GameObject> green_push;
    Ref<GameObject> red_push;
    std::vector<Ref<GameObject>> pushers;  // scene-set: four blocks, marker as child 1
    std::vector<Ref<GameObject>> listGround4_LeoDus;  // scene-set: paired with pushers by index
    Ref<GameObject> yellow_push_ball;
    Ref<GameObject> blue_push_ball;
    Ref<GameObject> green_push_ball;
    Ref<GameObject> red_push_ball;
    std::vector<Ref<GameObject>> pusher_balls;  // scene-set: one per colour, marker child 0
    std::vector<std::shared_ptr<Material>> mat_balls;  // scene-set: yellow, red, blue, green
    Ref<GameObject> yellow_leodu;
    Ref<GameObject> blue_leodu;
    Ref<GameObject> green_leodu;
    Ref<GameObject> red_leodu;
    Ref<GameObject> ObjectGroundLeoDu;  // scene-set: scenery shown on LeoDu and Roof stages
    std::vector<Ref<GameObject>> grouns;  // scene-set: ground pieces, three surfaces as children
    int indexGround = ConstaneGame::IS_PUSH;  // the stage's ground-type code
    Ref<Transform> end_line;  // scene-set: a racer that has not finished the stage stops here
    std::vector<Ref<Dumble_type>> yellow_dumbels_list;
    std::vector<Ref<Dumble_type>> blue_dumbels_list;
    std::vector<Ref<Dumble_type>> green_dumbels_list;

    static void describe(TypeInfo<SubLevelDetails>& t) {
        t.field("list_positions", &SubLevelDetails::list_positions)
            .field("dumbel", &SubLevelDetails::dumbel)
            .field("nbr_dumbel", &SubLevelDetails::nbr_dumbel)
            .field("mats", &SubLevelDetails::mats)
            .field("pushers", &SubLevelDetails::pushers)
            .field("listGround4_LeoDus", &SubLevelDetails::listGround4_LeoDus)
            .field("pusher_balls", &SubLevelDetails::pusher_balls)
            .field("mat_balls", &SubLevelDetails::mat_balls)
            .field("ObjectGroundLeoDu", &SubLevelDetails::ObjectGroundLeoDu)
            .field("grouns", &SubLevelDetails::grouns)
            .field("indexGround", &SubLevelDetails::indexGround)
            .field("end_line", &SubLevelDetails::end_line);
    }

    /// Reorders the slots once, when the stage object is created.
    void awake() override;

    /// Places nbr_dumbel dumbbells of a colour.
    void instantiate_dumbels(dumbel_color clr);
    /// Places nbr dumbbells of a colour; stops with one error line when the slots run out.
    void instantiate_dumbels_by_number(dumbel_color clr, int nbr);
    /// Claims the first free slot in the shuffled order, or returns null when none is free.
    Dumble_position* get_empty_position();
    /// Records a placed dumbbell in its colour's list (blue, yellow and green only).
    void save_dumbels_by_color(dumbel_color clr, Dumble_type* dumbel);

    // Layout steps, in the order the level controller calls them.
    void shuffle_list_all_circles_position();
    void shuffle_list_pusher();
    void random_push_color();
    void chose_type_sub_level();

private:
    void color_pushers();
    void color_balls();
    void show_surface(int child, const char* resource_mat);
    void hide_pusher_meshes();
    void show_balls();
    /// This stage's index in the level controller's list, or -1.
    int stage_index() const;
};
