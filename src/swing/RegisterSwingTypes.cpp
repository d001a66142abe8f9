/*
 * Ties each swing component class to the string the registry knows it by, here the same as the
 * class name; a further component needs its own line.
 */
#include "swing/RegisterSwingTypes.h"

#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"
#include "swing/SwingAreaControl.h"
#include "swing/SwingEnemy.h"
#include "swing/SwingGap.h"

void register_swing_types(Registry& r) {
    r.add<SwingArea>("SwingArea");
    r.add<SwingAreaControl>("SwingAreaControl");
    r.add<PlayerSwing>("PlayerSwing");
    r.add<SwingEnemy>("SwingEnemy");
    r.add<SwingGap>("SwingGap");
}
