#include "flow/RaceLinks.h"

#include "platform/core/GameObject.h"
#include "race/ControlGame.h"

// The opponents and the hero land beside the screens; until their headers exist those links do
// nothing, so the screens build and run on their own.
#if __has_include("opponents/AiPlayer.h")
#include "opponents/AiPlayer.h"
#define KV_HAS_AI_PLAYER 1
#endif
#if __has_include("race/PlayerController.h")
#include "race/PlayerController.h"
#define KV_HAS_PLAYER_CONTROLLER 1
#endif

namespace RaceLinks {

Ref<ControlGame> find_control_game() {
    return GameObject::find_object_of_type<ControlGame>();
}

std::vector<Opponent> find_opponents() {
    std::vector<Opponent> out;
#ifdef KV_HAS_AI_PLAYER
    for (AiPlayer* ai : GameObject::find_objects_of_type<AiPlayer>())
        out.push_back({ai->name, ai->flag});
#endif
    return out;
}

void instantiate_all_dumbels(const Ref<ControlGame>& ctr) {
    if (ctr) ctr->instantiate_all_dumbels();
}

void set_hero_speed(GameObject* hero, float speed) {
#ifdef KV_HAS_PLAYER_CONTROLLER
    if (hero)
        if (auto* pc = hero->get_component<PlayerController>()) pc->speed = speed;
#else
    (void)hero;
    (void)speed;
#endif
}

float hero_speed(GameObject* hero) {
#ifdef KV_HAS_PLAYER_CONTROLLER
    if (hero)
        if (auto* pc = hero->get_component<PlayerController>()) return pc->speed;
#else
    (void)hero;
#endif
    return -1.0f;
}

}  // namespace RaceLinks
