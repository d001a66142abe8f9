// kestrovan: the game's entry point. The app runs the engine; the game adds its types and bot.
#include "autoplay/Autoplay.h"
#include "platform/app/App.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "race/RegisterGameTypes.h"

int main(int argc, char** argv) {
    GameHooks hooks;
    hooks.register_types = register_game_types;
    hooks.make_autoplay = make_autoplay;
    return run_app(argc, argv, hooks);
}
