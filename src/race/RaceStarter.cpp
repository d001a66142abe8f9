#include "race/RaceStarter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "race/ControlGame.h"

void RaceStarter::start() {
    start_routine(begin_race());
}

// One frame later every behaviour of the scene has started, so the stages are laid out and the
// racers stand in their first stage.
Routine RaceStarter::begin_race() {
    co_await next_frame();
    if (!ControlGame::instance) {
        Log::errorf("RaceStarter on '{}': no ControlGame in the scene; the race cannot begin",
                    game_object()->name());
        co_return;
    }
    ControlGame::instance->instantiate_all_dumbels();
}
