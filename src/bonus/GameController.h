#pragma once
// GameController: holds the bonus level still until the player taps the tap-to-start overlay,
// and restarts the level in place on the restart button.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class GameController : public Behaviour {
public:
    static inline Ref<GameController> instance;

    bool isStartGame = false;
    Ref<GameObject> TouchToStart;  // scene-set: the full-screen overlay, shown as the level opens

    static void describe(TypeInfo<GameController>& t) {
        t.field("TouchToStart", &GameController::TouchToStart)
            .method("PressTouchToStart", &GameController::PressTouchToStart)
            .method("PressDemo", &GameController::PressDemo);
    }

    void awake() override;
    void start() override;

    /// Hides the overlay and starts the level.
    void PressTouchToStart();
    /// Reloads this scene; nothing is stored, so the run's coins are not paid.
    void PressDemo();
};
