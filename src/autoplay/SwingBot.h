#pragma once
// SwingBot: lets the hero go from its web through the on-screen RELEASE button, as a second
// thumb would, when the swing nears its far turn: there the hero is highest and furthest over
// the gap, and falls onto the far side. It reads the swing's angle off the scene and presses the
// button with the pointer; it never calls game code.
#include "game/EngineNames.h"
#include "platform/core/Math.h"

class SwingBot {
public:
    /// Presses or lets up the pointer for this frame; true while a press is under way.
    bool poll();

private:
    int held_frames_ = 0;  // frames the pointer has been held on the button
    bool pressing_ = false;
    Vec2 at_{0.0f};
};
