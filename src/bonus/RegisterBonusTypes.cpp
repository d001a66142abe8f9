/*
 * Adds the bonus level's classes to the caller's registry, each paired with a string spelled like
 * the class; renaming a class therefore leaves its registered name unchanged until the string is
 * edited too.
 */
#include "bonus/RegisterBonusTypes.h"

#include "bonus/BonusCameraFollow.h"
#include "bonus/BonusSongChoice.h"
#include "bonus/BoxControl.h"
#include "bonus/ControlMusic.h"
#include "bonus/GameController.h"
#include "bonus/GameResultControl.h"
#include "bonus/PlayerControl.h"
#include "game/EngineNames.h"
#include "platform/core/TypeRegistry.h"

void register_bonus_types(Registry& r) {
    r.add<ControlMusic>("ControlMusic");
    r.add<PlayerControl>("PlayerControl");
    r.add<BoxControl>("BoxControl");
    r.add<GameController>("GameController");
    r.add<GameResultControl>("GameResultControl");
    r.add<BonusCameraFollow>("BonusCameraFollow");
    r.add<BonusSongChoice>("BonusSongChoice");
}
