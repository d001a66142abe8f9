#pragma once
// InputPump: reads the window's events at the start of each frame's input phase and hands the
// pointer, key and text events to the input module; turns the platform's text input on while
// the UI has an input field focused, and off again after.
#include "platform/input/EventInput.h"

namespace kv {

class Window;
struct WindowEvent;

class InputPump {
public:
    explicit InputPump(Window& window);
    /// Applies every pending window event; false when the window was asked to close.
    bool poll();
    /// Hands one window event to the input module; false for a request to close.
    static bool apply(const WindowEvent& e, EventInput& input);

private:
    Window& window_;
    EventInput events_;
    bool text_input_on_ = false;
};

}  // namespace kv
