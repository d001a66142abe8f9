#pragma once
// RaceLinks: the few calls the race screens make into the race and the opponents (the level
// controller, the opponents' labels, the hero's speed), kept in one file so that the screens'
// own steps read plainly and compile apart from those classes.
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ControlGame;

namespace RaceLinks {
/// An opponent's own name label and flag image (floating above it in the scene).
struct Opponent {
    Ref<Text> name;
    Ref<Image> flag;
};

/// The scene's level controller, or null.
Ref<ControlGame> find_control_game();
/// Every opponent of the scene, in the engine's search order.
std::vector<Opponent> find_opponents();
/// Spawns the racers' dumbbells (which sets the opponents off); nothing when `ctr` is gone.
void instantiate_all_dumbels(const Ref<ControlGame>& ctr);
/// Sets the run speed of the hero's PlayerController; nothing without one.
void set_hero_speed(GameObject* hero, float speed);
/// The run speed of the hero's PlayerController (-1 without one).
float hero_speed(GameObject* hero);
}  // namespace RaceLinks
