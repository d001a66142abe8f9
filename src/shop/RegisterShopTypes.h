#pragma once
#include "game/EngineNames.h"

/// Registers the shop's component types.
void register_shop_types(Registry& r);
