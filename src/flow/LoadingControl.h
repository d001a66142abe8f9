#pragma once
// LoadingControl: the loading scene between every two places of the game. Whoever leaves for
// "Loading" first writes where to go into currentTypeLoading; after 2 s the target scene loads
// in the background (its file is read on a worker thread and switched in on the main thread)
// while this scene keeps running and drawing.
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

enum class TYPE_LOADING : int { SHOP = 0, GAME_PLAY = 1 };

class LoadingControl : public Behaviour {
public:
    /// Where the next loading scene goes; SHOP when the app starts.
    static inline TYPE_LOADING currentTypeLoading = TYPE_LOADING::SHOP;

    std::string status;  // "Loading ..." while the target scene loads

    static void describe(TypeInfo<LoadingControl>&) {}

    void start() override;

    /// The scene a loading scene of this type opens at this stored level.
    static std::string target_scene(TYPE_LOADING type, int level_general);
    /// Writes the target and leaves for the loading scene (the callers' common step).
    static void go_to_loading(TYPE_LOADING type);

private:
    Routine LoadNewScene();
};
