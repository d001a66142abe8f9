#pragma once
// GameResultControl: sits on a bonus result panel, which starts hidden. The first time the panel
// is shown it asks for a full-screen ad (no pacing here), adds the run's coins to the stored
// total once and shows them; Next leads on to the following level.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

class PlayerControl;

class GameResultControl : public Behaviour {
public:
    Ref<Text> Coin_Txt;  // scene-set
    Ref<PlayerControl> player;  // scene-set: the runner

    static void describe(TypeInfo<GameResultControl>& t);

    void start() override;

    /// Raises the stored level by 1 and goes to the next level through the loading scene.
    void PressNext();

private:
    void ask_for_interstitial();
};
