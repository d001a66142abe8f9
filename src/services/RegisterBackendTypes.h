#pragma once
#include "game/EngineNames.h"

/// Registers the back-end and notification behaviours.
void register_backend_types(Registry& r);
