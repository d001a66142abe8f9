/*
 * Lays out one stage of the course and stocks it with dumbbells. Shuffling comes first, then
 * colouring, then the choice of surface: colouring goes by list position, so it has to see the
 * final order, and it leaves the per-colour references (push, ball, LeoDu piece) filled. Dumbbells
 * are placed on demand, each claiming a free slot from the shuffled list through the slot's
 * is_empty flag. Incomplete scene data is mostly reported with an error line and then skipped, so
 * the rest of the stage is still built.
 */
#include "race/SubLevelDetails.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "game/EngineNames.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"

namespace {
// Pushers, balls and material slots come in fours, one per racer colour.
constexpr int kColours = 4;
// The colour of each slot of mats and mat_balls.
constexpr dumbel_color kSlotColour[kColours] = {dumbel_color::yellow, dumbel_color::red,
                                                dumbel_color::blue, dumbel_color::green};
// Child order in the scene matters: the marker is found by index, coloured like its pusher, and
// later hidden unless the pusher is red.
constexpr int kMarkerChild = 1;  // a pusher's marker
constexpr int kBallMarkerChild = 0;  // a ball's marker

// The object's child at `index`, or null when it has fewer children.
GameObject* child_object(GameObject* go, int index) {
    // Only the upper bound is tested, so callers must pass an index of 0 or more; those here pass
    // 0, 1 or 2.
    if (!go || index >= go->transform()->child_count()) return nullptr;
    return go->transform()->child(index)->game_object();
}

// The slot of the first material in `mats` whose name matches, or -1.
int slot_of(const std::string& name, const std::vector<std::shared_ptr<Material>>& mats) {
    // Capping at four keeps the result a valid index into kSlotColour and the tables of colour
    // references, even when the list holds more materials.
    const int n = std::min(kColours, int(mats.size()));
    // The first match wins, so the four names must differ: if slots 0 and 2 shared a name, both
    // would resolve to slot 0, yellow.
    for (int i = 0; i < n; ++i)
        if (mats[i] && mats[i]->name == name) return i;
    return -1;
}

// These two kinds share one setup: the red pusher loses its collider and the stage's LeoDu scenery
// is shown.
bool is_leodu_kind(int kind) {
    return kind == ConstaneGame::IS_LEO_DU || kind == ConstaneGame::IS_ROOF;
}
}  // namespace

void SubLevelDetails::awake() {
    shuffle_list_all_circles_position();
}

// Found by comparing addresses with the controller's stage list. The result labels the trace event
// of a placement, where -1 stands for no controller or a stage that is not in its list.
int SubLevelDetails::stage_index() const {
    if (!ControlGame::instance) return -1;
    const auto& stages = ControlGame::instance->sublvl;
    for (size_t i = 0; i < stages.size(); ++i)
        if (stages[i].get() == this) return int(i);
    return -1;
}

// Slots.

void SubLevelDetails::shuffle_list_all_circles_position() {
    // A Fisher-Yates shuffle: position i swaps with a random position from i to the end. With 4
    // slots, i = 0 draws from 0 to 3 and i = 3 can only draw itself. The draw is used as an index,
    // so n itself must stay excluded from the range.
    const int n = int(list_positions.size());
    for (int i = 0; i < n; ++i) {
        const int j = Random::range(i, n);
        std::swap(list_positions[i], list_positions[j]);
    }
}

// Finding and claiming are one step: the slot is marked occupied before it is returned, so a
// second call cannot hand out the same one. A caller that gets a slot and leaves it unfilled must
// set is_empty back itself. The scan starts at the front each time, so slots freed by pick-ups are
// used again.
Dumble_position* SubLevelDetails::get_empty_position() {
    for (const Ref<Dumble_position>& slot : list_positions) {
        if (!slot || !slot->is_empty) continue;
        slot->is_empty = false;
        return slot.get();
    }
    return nullptr;
}

// The lists are keyed by the colour passed in, not by the dumbbell's own field, so the caller must
// give both the same colour. Duplicates are not filtered.
void SubLevelDetails::save_dumbels_by_color(dumbel_color clr, Dumble_type* placed) {
    switch (clr) {
        case dumbel_color::blue:
            blue_dumbels_list.push_back(placed);
            break;
        case dumbel_color::yellow:
            yellow_dumbels_list.push_back(placed);
            break;
        case dumbel_color::green:
            green_dumbels_list.push_back(placed);
            break;
        default:
            break;  // the hero's red and the unused colours are read by nobody
    }
}

void SubLevelDetails::instantiate_dumbels(dumbel_color clr) {
    instantiate_dumbels_by_number(clr, nbr_dumbel);
}

void SubLevelDetails::instantiate_dumbels_by_number(dumbel_color clr, int nbr) {
    const std::string& stage = game_object()->name();
    // Both template checks come before the first slot is claimed, so a bad template leaves every
    // slot as it was.
    if (!dumbel) {
        Log::errorf("SubLevelDetails on '{}': no dumbbell template in 'dumbel'", stage);
        return;
    }
    if (!dumbel->get_component<Dumble_type>()) {
        Log::errorf("SubLevelDetails on '{}': the dumbbell template '{}' has no Dumble_type", stage,
                    dumbel->name());
        return;
    }
    // Declared outside the loop because the count is reported after it. With nbr 10 and 7 free
    // slots, seven are placed, the eighth request gets null, and both the error and the trace
    // event say 7. An nbr of 0 or less places nothing and still sends the event, with count 0.
    int placed = 0;
    for (; placed < nbr; ++placed) {
        Dumble_position* slot = get_empty_position();
        if (!slot) {
            Log::errorf("SubLevelDetails on '{}': no free dumbbell slot left; placed {} of {} {}",
                        stage, placed, nbr, dumbel_color_name(clr));
            break;
        }
        // The copy takes the slot's position and the template's rotation, and becomes the slot's
        // child.
        GameObject* copy =
            World::current().instantiate(dumbel.get(), slot->transform()->position(),
                                         dumbel->transform()->rotation(), slot->transform());
        // Needs no null check, since the template was shown to carry a Dumble_type above. The
        // colour is set before colored_dumbels_by_type runs.
        auto* type = copy->get_component<Dumble_type>();
        type->color = clr;
        type->colored_dumbels_by_type();
        save_dumbels_by_color(clr, type);
    }
    Trace::event("dumbbells_placed",
                 {{"stage", stage_index()}, {"color", dumbel_color_name(clr)}, {"count", placed}});
}

// Layout.

void SubLevelDetails::shuffle_list_pusher() {
    // The same shuffle as for the slots, but every swap of pushers is repeated on the LeoDu pieces
    // when both positions exist there. With four of each, swapping pushers 0 and 2 also swaps
    // pieces 0 and 2. color_pushers relies on this when it gives pusher j and piece j one colour.
    const int n = int(pushers.size());
    const int leodus = int(listGround4_LeoDus.size());
    if (leodus > 0 && leodus < n)
        Log::errorf(
            "SubLevelDetails on '{}': listGround4_LeoDus has {} pieces for {} pushers; the "
            "pushers past the last piece have no LeoDu piece",
            game_object()->name(), leodus, n);
    for (int i = 0; i < n; ++i) {
        const int j = Random::range(i, n);
        std::swap(pushers[i], pushers[j]);
        // Keep pusher i and LeoDu piece i paired.
        if (i < leodus && j < leodus) std::swap(listGround4_LeoDus[i], listGround4_LeoDus[j]);
    }
}

// The size checks only report; the loops that follow bound themselves by the real list sizes, so
// short lists leave some entries uncoloured.
void SubLevelDetails::random_push_color() {
    const std::string& stage = game_object()->name();
    if (int(pushers.size()) < kColours)
        Log::errorf("SubLevelDetails on '{}': pushers has {} entries, {} expected", stage,
                    pushers.size(), kColours);
    if (int(mats.size()) < kColours)
        Log::errorf(
            "SubLevelDetails on '{}': mats has {} materials, {} expected (yellow, red, "
            "blue, green)",
            stage, mats.size(), kColours);
    const bool balls = indexGround == ConstaneGame::IS_PUSH_BALL;
    if (balls && int(mat_balls.size()) < kColours)
        Log::errorf(
            "SubLevelDetails on '{}': mat_balls has {} materials, {} expected (yellow, "
            "red, blue, green)",
            stage, mat_balls.size(), kColours);
    if (balls && pusher_balls.size() < pushers.size())
        Log::errorf("SubLevelDetails on '{}': pusher_balls has {} balls for {} pushers", stage,
                    pusher_balls.size(), pushers.size());
    // Pushers must be coloured before balls: this call also puts the ball materials on, and
    // color_balls reads each ball's colour back from the material it wears.
    color_pushers();
    if (balls) color_balls();
}

// Works in two passes. The first hands out materials by list position; the second reads each
// pusher's material name back, turns it into a slot and so into a colour. After the shuffle,
// whichever block stands at position 1 wears mats[1], which is slot 1, so it becomes red and is
// stored in red_push.
void SubLevelDetails::color_pushers() {
    const std::string& stage = game_object()->name();
    const int n = std::min(kColours, int(pushers.size()));
    const bool balls = indexGround == ConstaneGame::IS_PUSH_BALL;

    // Each position takes the material of its slot; the marker shares it.
    for (int i = 0; i < n && i < int(mats.size()); ++i) {
        GameObject* pusher = pushers[i].get();
        if (!pusher) continue;
        if (auto* r = pusher->get_component<MeshRenderer>())
            r->set_material(mats[i]);
        else
            Log::errorf("SubLevelDetails on '{}': pusher '{}' has no mesh renderer", stage,
                        pusher->name());
        GameObject* marker = child_object(pusher, kMarkerChild);
        if (auto* r = marker ? marker->get_component<MeshRenderer>() : nullptr)
            r->set_material(mats[i]);
        else
            Log::errorf(
                "SubLevelDetails on '{}': pusher '{}' has no marker (child {} with a mesh "
                "renderer)",
                stage, pusher->name(), kMarkerChild);
        // From here on it concerns the ball at the same position, on ball stages only. The ball
        // itself wears a ball material, but its marker takes the pusher's material.
        if (!balls || i >= int(pusher_balls.size()) || !pusher_balls[i]) continue;
        if (i < int(mat_balls.size()))
            if (auto* r = pusher_balls[i]->get_component<MeshRenderer>())
                r->set_material(mat_balls[i]);
        GameObject* ball_marker = child_object(pusher_balls[i].get(), kBallMarkerChild);
        if (auto* r = ball_marker ? ball_marker->get_component<MeshRenderer>() : nullptr)
            r->set_material(mats[i]);
    }

    // The colour follows the slot of the material each pusher now shows.
    Ref<GameObject>* push_ref[kColours] = {&yellow_push, &red_push, &blue_push, &green_push};
    // The order of both tables must match kSlotColour (yellow, red, blue, green), as one slot
    // number indexes all three. The header declares the members in a different order.
    Ref<GameObject>* leodu_ref[kColours] = {&yellow_leodu, &red_leodu, &blue_leodu, &green_leodu};
    for (int j = 0; j < n; ++j) {
        GameObject* pusher = pushers[j].get();
        if (!pusher) continue;
        auto* r = pusher->get_component<MeshRenderer>();
        const int slot = r ? slot_of(r->material_name(), mats) : -1;
        // A pusher without a renderer, or with a material name outside the four slots, gets no
        // colour and is not stored in any reference.
        if (slot < 0) continue;
        const dumbel_color clr = kSlotColour[slot];
        if (auto* box = pusher->get_component<BoxPush>())
            box->color = clr;
        else
            Log::errorf("SubLevelDetails on '{}': pusher '{}' has no BoxPush", stage,
                        pusher->name());
        // Only the hero's red marker stays visible; the opponents' markers are switched off.
        if (clr != dumbel_color::red) {
            if (GameObject* marker = child_object(pusher, kMarkerChild)) marker->set_active(false);
        } else if (is_leodu_kind(indexGround)) {
            // The hero crosses these stages through its LeoDu piece, not by pushing.
            if (auto* c = pusher->get_component<Collider>()) c->set_enabled(false);
        }
        *push_ref[slot] = pusher;
        // Paired by position j, not by slot: the piece takes the colour of the pusher it was
        // shuffled with.
        if (j < int(listGround4_LeoDus.size()) && listGround4_LeoDus[j]) {
            GameObject* piece = listGround4_LeoDus[j].get();
            if (auto* box = piece->get_component<BoxPush>())
                box->color = clr;
            else
                Log::errorf("SubLevelDetails on '{}': LeoDu piece '{}' has no BoxPush", stage,
                            piece->name());
            *leodu_ref[slot] = piece;
        }
    }
}

// Mirrors the second pass of color_pushers, with names looked up in mat_balls instead of mats. A
// ball's colour therefore depends on the material it wears, and a ball whose material is not among
// the four keeps its old colour and reference.
void SubLevelDetails::color_balls() {
    const std::string& stage = game_object()->name();
    Ref<GameObject>* ball_ref[kColours] = {&yellow_push_ball, &red_push_ball, &blue_push_ball,
                                           &green_push_ball};
    const int n = std::min(kColours, int(pusher_balls.size()));
    for (int k = 0; k < n; ++k) {
        GameObject* ball = pusher_balls[k].get();
        if (!ball) continue;
        auto* r = ball->get_component<MeshRenderer>();
        if (!r) {
            Log::errorf("SubLevelDetails on '{}': ball '{}' has no mesh renderer", stage,
                        ball->name());
            continue;
        }
        const int slot = slot_of(r->material_name(), mat_balls);
        if (slot < 0) continue;
        const dumbel_color clr = kSlotColour[slot];
        if (auto* box = ball->get_component<BoxPush>())
            box->color = clr;
        else
            Log::errorf("SubLevelDetails on '{}': ball '{}' has no BoxPush", stage, ball->name());
        if (clr != dumbel_color::red)
            if (GameObject* marker = child_object(ball, kBallMarkerChild))
                marker->set_active(false);
        *ball_ref[slot] = ball;
    }
}

// Turns the ground code into a surface child and, for some kinds, a replacement material. IS_FLY
// gives child 0 with the fly material, IS_SWIM child 0 with its own, IS_STILTS child 2 with its
// own. Ball stages go their own way, because they keep the ground's own mesh and swap blocks for
// balls.
void SubLevelDetails::chose_type_sub_level() {
    if (indexGround == ConstaneGame::IS_PUSH_BALL) {
        show_balls();
        return;
    }
    int surface = 0;
    const char* material = nullptr;  // a resource for surface 0, or keep its own
    switch (indexGround) {
        case ConstaneGame::IS_SWIM:
            break;
        case ConstaneGame::IS_FLY:
            material = Names::RES_FLY_MAT;
            break;
        case ConstaneGame::IS_BO:
            material = Names::RES_BO_MAT;
            break;
        case ConstaneGame::IS_RUSH:
            material = Names::RES_RUSH_MAT;
            break;
        case ConstaneGame::IS_SKATES:
        case ConstaneGame::IS_LEO_DU:
        case ConstaneGame::IS_ROOF:
            surface = 1;
            break;
        case ConstaneGame::IS_STILTS:
            surface = 2;
            break;
        default:
            return;  // IS_PUSH and unknown codes keep the scene's surfaces
    }
    show_surface(surface, material);
    hide_pusher_meshes();
    if (!is_leodu_kind(indexGround)) return;
    if (ObjectGroundLeoDu)
        ObjectGroundLeoDu->set_active(true);
    else
        Log::errorf("SubLevelDetails on '{}': no ObjectGroundLeoDu to show", game_object()->name());
}

// The ground piece's own renderer is disabled rather than the whole object, since the surface is
// its child and would vanish with an inactive parent.
void SubLevelDetails::show_surface(int child, const char* resource_mat) {
    const std::string& stage = game_object()->name();
    for (const Ref<GameObject>& ground : grouns) {
        if (!ground) continue;
        if (auto* r = ground->get_component<MeshRenderer>())
            r->set_enabled(false);
        else
            Log::errorf("SubLevelDetails on '{}': ground piece '{}' has no mesh renderer", stage,
                        ground->name());
        GameObject* surface = child_object(ground.get(), child);
        if (!surface) {
            Log::errorf("SubLevelDetails on '{}': ground piece '{}' has no surface child {}", stage,
                        ground->name(), child);
            continue;
        }
        surface->set_active(true);
        if (!resource_mat) continue;
        // A failed load is logged and the surface stays visible with the material it already has.
        auto mat = Assets::load_resource<Material>(resource_mat);
        if (!mat) {
            Log::errorf("SubLevelDetails on '{}': {}", stage, mat.error());
            continue;
        }
        if (auto* r = surface->get_component<MeshRenderer>())
            r->set_material(mat.value());
        else
            Log::errorf(
                "SubLevelDetails on '{}': surface 0 of ground piece '{}' has no mesh "
                "renderer",
                stage, ground->name());
    }
}

// Only the renderer goes off. The block stays active, so its collider, BoxPush and marker child
// are not changed here.
void SubLevelDetails::hide_pusher_meshes() {
    for (const Ref<GameObject>& pusher : pushers)
        if (pusher)
            if (auto* r = pusher->get_component<MeshRenderer>()) r->set_enabled(false);
}

// The reverse of show_surface: the ground's own mesh is drawn and surface 0 is hidden. Blocks are
// deactivated as whole objects, unlike in hide_pusher_meshes, and the ball at the same index takes
// their place.
void SubLevelDetails::show_balls() {
    for (const Ref<GameObject>& ground : grouns) {
        if (!ground) continue;
        if (auto* r = ground->get_component<MeshRenderer>()) r->set_enabled(true);
        if (GameObject* surface = child_object(ground.get(), 0)) surface->set_active(false);
    }
    for (size_t i = 0; i < pushers.size(); ++i) {
        if (pushers[i]) pushers[i]->set_active(false);
        if (i < pusher_balls.size() && pusher_balls[i]) pusher_balls[i]->set_active(true);
    }
}
