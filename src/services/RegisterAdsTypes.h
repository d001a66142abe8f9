#pragma once
#include "game/EngineNames.h"

/// Registers the ads controller.
void register_ads_types(Registry& r);
