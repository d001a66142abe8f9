#pragma once
// Registration of the game's types, one function per subsystem, all called from here.
#include "game/EngineNames.h"

void register_race_types(Registry& r);
void register_flow_types(Registry& r);
void register_opponents_types(Registry& r);
/// Registers every subsystem's types.
void register_game_types(Registry& r);
