#pragma once
// Dumble_type: one dumbbell. Its colour is set when it is placed; its template carries the four
// colour materials and the renderer that shows one of them. A placed dumbbell is a child of its
// slot until a racer takes it.
#include <memory>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "race/ConstaneGame.h"

class Dumble_type : public Behaviour {
public:
    dumbel_color color = dumbel_color::none;
    std::vector<std::shared_ptr<Material>> mat_circles;  // template-set: red, blue, yellow, green
    bool is_taken = false;  // once taken, never taken again
    Ref<MeshRenderer> mesh;  // template-set: the renderer that shows the colour

    static void describe(TypeInfo<Dumble_type>& t) {
        t.field("color", &Dumble_type::color)
            .field("mat_circles", &Dumble_type::mat_circles)
            .field("mesh", &Dumble_type::mesh);
    }

    /// Gives the renderer the material of the colour's slot; gray and none keep the template's.
    void colored_dumbels_by_type();
    /// The take-away flight: to a local position over 0.3 s, then the dumbbell is destroyed.
    void move_to_player_pos(Vec3 pos);
    /// A flight into a slot: to a world position over 0.5 s, then its capsule collider is on.
    void move_to_empty_position(Vec3 pos);
};
