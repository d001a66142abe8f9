#pragma once
// MenuBot: works the app's screens as a person would, through the pointer and typed text only.
// It looks at what is on screen (which buttons are shown, where they are), waits a human beat,
// and presses: on the start screen it types a name into the field (or, on some seeds, leaves it
// empty) and presses Play; on the win panel it presses Next, on the lose panel Retry. It never
// calls game code.
#include <cstdint>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Math.h"

class MenuBot {
public:
    explicit MenuBot(uint64_t seed);

    /// Writes this frame's pointer and text into the input state. Returns true while a press or
    /// a typed name is in progress (the joystick should be left alone then).
    bool poll();
    /// True between presses (nothing half done).
    bool idle() const { return step_ == Step::look; }

private:
    enum class Step { look, wait, press_down, press_up, type };
    // The screen element to press next, or null when the screen offers nothing to do.
    GameObject* next_target();
    void begin(GameObject* target, Step after_press);

    uint64_t rng_;
    std::string name_;  // the name this bot types ("" to leave the field empty)
    bool typed_ = false;  // the name was typed into this start screen's field
    const void* screen_ = nullptr;  // the start-screen field last typed into
    Step step_ = Step::look;
    Step after_press_ = Step::look;
    std::string target_;  // object name of the element being pressed
    int frames_ = 0;  // frames left in the current step
    Vec2 at_{0.0f};
};
