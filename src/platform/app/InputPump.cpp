/*
 * Carries what happens at the window into the input module and the pause state. Each poll first
 * brings text input and the screen size up to date, then empties the window's event queue through
 * apply, which makes one input call per event or changes the background pause. A close request
 * travels back as the false result.
 */
#include "platform/app/InputPump.h"

#include <nlohmann/json.hpp>

#include "platform/app/Window.h"
#include "platform/core/Pause.h"
#include "platform/core/Trace.h"

namespace kv {

namespace {
void set_background(bool on) {
    // Minimising can send both a focus loss and a minimise event; the second finds the reason
    // already set, so the trace gets one entry per change.
    if (Pause::has(PauseReason::background) == on) return;
    Pause::set(PauseReason::background, on);
    Trace::event("pause", {{"on", on}, {"reason", "background"}});
}
}  // namespace

InputPump::InputPump(Window& window) : window_(window) {}

bool InputPump::poll() {
    // The UI asked for text input during the last frame; typing arrives from this frame on.
    if (Input::text_input_wanted() != text_input_on_) {
        text_input_on_ = Input::text_input_wanted();
        if (text_input_on_)
            window_.start_text_input();
        else
            window_.stop_text_input();
    }
    // Set on each poll, so the size is right before any resize event has arrived.
    events_.resize(Vec2(float(window_.width()), float(window_.height())));
    // apply stands before `&& open`, so events queued behind a quit are still handed on, and a
    // later true cannot undo the false.
    bool open = true;
    WindowEvent e;
    while (window_.poll_event(e)) open = apply(e, events_) && open;
    return open;
}

bool InputPump::apply(const WindowEvent& e, EventInput& in) {
    const Vec2 at(e.x, e.y);
    // Each finger keeps its own id; the mouse uses one fixed id.
    const int64_t pointer = e.touch ? e.pointer_id : EventInput::kMouse;
    switch (e.type) {
        case WindowEvent::Type::quit:
            return false;
        case WindowEvent::Type::resized:
            in.resize(Vec2(float(e.width), float(e.height)));
            break;
        case WindowEvent::Type::pointer_down:
            in.pointer_down(pointer, at, e.button);
            break;
        case WindowEvent::Type::pointer_up:
            in.pointer_up(pointer, at, e.button);
            break;
        case WindowEvent::Type::pointer_move:
            in.pointer_move(pointer, at);
            break;
        case WindowEvent::Type::key_down:
            in.key_down(EventInput::key_by_platform_name(e.key_name), e.repeat);
            break;
        case WindowEvent::Type::key_up:
            in.key_up(EventInput::key_by_platform_name(e.key_name));
            break;
        case WindowEvent::Type::wheel:
            in.wheel(Vec2(e.dx, e.dy));
            break;
        case WindowEvent::Type::text_input:
            in.text(e.text);
            break;
        // As a phone app does in the background, the game holds still while its window has no
        // focus or is minimised; the frame loop keeps drawing and reading input.
        case WindowEvent::Type::focus_lost:
        case WindowEvent::Type::minimized:
            in.focus_lost();
            set_background(true);
            break;
        case WindowEvent::Type::focus_gained:
        case WindowEvent::Type::restored:
            set_background(false);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace kv
