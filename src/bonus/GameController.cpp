/*
 * Holds the isStartGame flag that the music, the runner and the song choice poll; reloading the
 * scene brings a fresh object with the flag down.
 */
#include "bonus/GameController.h"

#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/scene_io/SceneManager.h"

void GameController::awake() {
    instance = this;
}

void GameController::start() {
    instance = this;
}

void GameController::PressTouchToStart() {
    if (TouchToStart) TouchToStart->set_active(false);
    // A repeated tap sends no second event.
    if (isStartGame) return;
    isStartGame = true;
    Trace::event("bonus_tap_to_start");
}

void GameController::PressDemo() {
    Trace::event("bonus_restart");
    SceneManager::load_scene(SceneManager::active_scene_index());
}
