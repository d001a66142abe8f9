// kestrovan: the game's entry point. The app runs the engine; the game adds its types and bot.
#include "autoplay/Autoplay.h"
#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "platform/app/App.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"

int main(int argc, char** argv) {
    kv::GameHooks hooks;
    hooks.register_types = register_game_types;
    hooks.make_autoplay = make_autoplay;
    hooks.set_level = [](int level) { Prefs::set_int(StoreKeys::LEVEL_GENERAL, level); };
    return kv::run_app(argc, argv, hooks);
}
