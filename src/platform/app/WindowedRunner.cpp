#include <chrono>
#include <thread>

#include "platform/app/FrameLoop.h"
#include "platform/app/Runner.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace {
Key key_of(const WindowEvent& e) {
    if (e.key == 'n') return Key::n;
    if (e.key == 'r') return Key::r;
    if (e.key == ' ') return Key::space;
    if (e.key_name == "Escape") return Key::escape;
    if (e.key_name == "Return") return Key::enter;
    if (e.key_name == "Backspace") return Key::backspace;
    if (e.key_name == "Left") return Key::left;
    if (e.key_name == "Right") return Key::right;
    if (e.key_name == "Up") return Key::up;
    if (e.key_name == "Down") return Key::down;
    return Key::none;
}

// Turns window events into this frame's input. Mouse and touch drive the same primary pointer.
bool pump_events(Window& w) {
    auto& st = Input::state();
    st.screen = Vec2(float(w.width()), float(w.height()));
    WindowEvent e;
    while (w.poll_event(e)) {
        switch (e.type) {
            case WindowEvent::Type::quit:
                return false;
            case WindowEvent::Type::pointer_down:
                if (e.pointer_id == 0 || !Input::pointer_held())
                    Input::set_pointer(Vec2(e.x, e.y), true);
                break;
            case WindowEvent::Type::pointer_up:
                Input::set_pointer(Vec2(e.x, e.y), false);
                break;
            case WindowEvent::Type::pointer_move:
                Input::set_pointer(Vec2(e.x, e.y), Input::pointer_held());
                break;
            case WindowEvent::Type::key_down:
                if (!e.repeat) {
                    const Key k = key_of(e);
                    if (k != Key::none) {
                        st.keys_down.push_back(k);
                        st.keys_held.push_back(k);
                    }
                }
                break;
            case WindowEvent::Type::key_up: {
                const Key k = key_of(e);
                std::erase(st.keys_held, k);
                break;
            }
            case WindowEvent::Type::text_input:
                st.text += e.text;
                break;
            default:
                break;
        }
    }
    return true;
}
}  // namespace

int run_windowed(FrameLoop& loop, const RunOptions& o) {
    WindowConfig cfg;
    cfg.width = o.window_w;
    cfg.height = o.window_h;
    auto win = Window::open(cfg);
    if (!win) {
        Log::errorf("cannot open the window: {}", win.error());
        return 1;
    }
    Window& w = *win.value();
    set_active_window(&w);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool running = true;
    long frames = 0;
    while (running && !quit_requested()) {
        // Input events are read before the frame's input phase clears the per-frame state, so
        // they are applied from inside it.
        loop.set_event_pump([&] { running = pump_events(w) && running; });
        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (dt <= 0) dt = 1.0f / 60.0f;
        loop.frame(dt);
        w.swap();
        ++frames;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && Time::time() >= *o.seconds) break;
        // 60 Hz cap when vsync is off or ineffective (offscreen drivers).
        const auto spent = clock::now() - now;
        const auto budget = std::chrono::microseconds(16667);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    set_active_window(nullptr);
    return 0;
}
