#pragma once
// RaceStarter: begins the race as soon as the race scene has loaded, by asking the level
// controller to place every racer's dumbbells. The race screen's Play button takes this over.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class RaceStarter : public Behaviour {
public:
    static void describe(TypeInfo<RaceStarter>&) {}

    void start() override;

private:
    Routine begin_race();
};
