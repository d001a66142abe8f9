#pragma once
#include "game/EngineNames.h"

/// Registers the music bonus level's types.
void register_bonus_types(Registry& r);
