/*
 * Looks up race objects and components by type on each call and keeps no state of its own, so a
 * caller gets what the scene holds at that moment.
 */
#include "flow/RaceLinks.h"

#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "race/ControlGame.h"
#include "race/PlayerController.h"

namespace RaceLinks {

Ref<ControlGame> find_control_game() {
    return GameObject::find_object_of_type<ControlGame>();
}

std::vector<Opponent> find_opponents() {
    std::vector<Opponent> out;
    // The list is a snapshot: an opponent created later is not in it.
    for (AiPlayer* ai : GameObject::find_objects_of_type<AiPlayer>())
        out.push_back({ai->name, ai->flag});
    return out;
}

void instantiate_all_dumbels(const Ref<ControlGame>& ctr) {
    if (ctr) ctr->instantiate_all_dumbels();
}

void set_hero_speed(GameObject* hero, float speed) {
    if (hero)
        if (auto* pc = hero->get_component<PlayerController>()) pc->speed = speed;
}

float hero_speed(GameObject* hero) {
    if (hero)
        if (auto* pc = hero->get_component<PlayerController>()) return pc->speed;
    // Marks a missing hero or controller, so test for it before using the result as a speed.
    return -1.0f;
}

}  // namespace RaceLinks
