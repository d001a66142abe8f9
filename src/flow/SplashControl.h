#pragma once
// SplashControl: the first scene. It counts app starts, offers the app-open ad from the second
// start on, and after 6 s leaves for the loading scene, bound for the race.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class SplashControl : public Behaviour {
public:
    bool ShowedOpenAppAds = false;  // true once this splash asked for the app-open ad

    static void describe(TypeInfo<SplashControl>&) {}

    void start() override;
    void update() override;

private:
    Routine waitLoadGame();
};
