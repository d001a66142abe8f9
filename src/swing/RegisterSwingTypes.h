#pragma once
#include "game/EngineNames.h"

/// Registers the web swing's component types.
void register_swing_types(Registry& r);
