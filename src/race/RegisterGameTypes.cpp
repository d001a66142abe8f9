/*
 * Fills the type registry with the game's component classes, each paired with a text name. One
 * entry function passes the same registry through eight group functions: three defined here (race,
 * flow, opponents) and five declared by the headers of the other subsystems. No state is kept
 * here; the registry passed in by the caller is the sole output.
 */
#include "race/RegisterGameTypes.h"

#include "bonus/RegisterBonusTypes.h"
#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/PanelPop.h"
#include "flow/PauseMenu.h"
#include "flow/SoundManager.h"
#include "flow/SplashControl.h"
#include "flow/UiManager2.h"
#include "flow/UnlockPlayerControl.h"
#include "flow/WinPanel.h"
#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/TypeRegistry.h"
#include "race/BoxPush.h"
#include "race/CameraController.h"
#include "race/CameraRotateCanvas.h"
#include "race/ControlGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/PlayerController.h"
#include "race/SubLevelDetails.h"
#include "services/RegisterAdsTypes.h"
#include "services/RegisterBackendTypes.h"
#include "shop/RegisterShopTypes.h"
#include "swing/RegisterSwingTypes.h"

// The string repeats the class name, but the compiler does not tie the two together: renaming a
// class leaves its registered name as it was, and both have to be considered.
void register_race_types(Registry& r) {
    r.add<BoxPush>("BoxPush");
    r.add<CameraController>("CameraController");
    r.add<CameraRotateCanvas>("CameraRotateCanvas");
    r.add<ControlGame>("ControlGame");
    r.add<SubLevelDetails>("SubLevelDetails");
    r.add<Dumble_position>("Dumble_position");
    r.add<Dumble_type>("Dumble_type");
    r.add<PlayerController>("PlayerController");
}

void register_flow_types(Registry& r) {
    r.add<GameManager>("GameManager");
    r.add<UiManager2>("UiManager2");
    r.add<WinPanel>("WinPanel");
    r.add<UnlockPlayerControl>("UnlockPlayerControl");
    r.add<SplashControl>("SplashControl");
    r.add<LoadingControl>("LoadingControl");
    r.add<PanelPop>("PanelPop");
    r.add<SoundManager>("SoundManager");
    r.add<PauseMenu>("PauseMenu");
}

void register_opponents_types(Registry& r) {
    r.add<AiPlayer>("AiPlayer");
}

// A new subsystem joins the registry by a call here.
void register_game_types(Registry& r) {
    register_race_types(r);
    register_flow_types(r);
    register_opponents_types(r);
    register_ads_types(r);
    register_swing_types(r);
    register_shop_types(r);
    register_bonus_types(r);
    register_backend_types(r);
}
