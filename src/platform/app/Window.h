#pragma once
// The desktop window with its OpenGL context (SDL2 + libepoxy). SDL types stay in Window.cpp:
// callers see plain config and event structs, in drawable pixels with a top-left origin.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace kv {

struct WindowConfig {
    std::string title = "Kestrovan";
    int width = 540;  // portrait by default
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;  // no window on screen (tests, screenshots)
    bool gles = false;  // OpenGL ES 3.0 instead of GL 3.3 core (checks the shared shader subset)
    // A depth and stencil buffer on the window itself. Without one, software GL copies a
    // whole-window picture in bulk instead of shading each pixel, so a runner whose 3D pass
    // always draws offscreen asks for none.
    bool depth = true;
};

struct WindowEvent {
    enum class Type {
        quit,
        resized,
        pointer_down,
        pointer_up,
        pointer_move,
        wheel,
        key_down,
        key_up,
        text_input,
        focus_lost,
        focus_gained,
        minimized,
        restored,
    };
    Type type = Type::quit;
    float x = 0, y = 0;  // pointer position, drawable pixels
    float dx = 0, dy = 0;  // pointer motion (pixels) or wheel steps
    bool touch = false;  // pointer events: a finger rather than the mouse
    int64_t pointer_id = 0;  // finger id for touches, 0 for the mouse
    int button = 0;  // mouse button: 1 left, 2 middle, 3 right
    int32_t key = 0;  // key code; printable keys are their lower-case character
    std::string key_name;  // "Left", "Escape", "A", ...
    bool repeat = false;  // key_down from auto-repeat
    std::string text;  // text_input: UTF-8
    int width = 0, height = 0;  // resized: new drawable size
};

class Window {
public:
    /// Opens the window and makes its GL context current; the error says why it failed.
    static Result<std::unique_ptr<Window>> open(const WindowConfig& config = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Drawable width in pixels.
    int width() const;
    /// Drawable height in pixels.
    int height() const;
    /// True when swaps wait for the display's refresh (else the caller caps the frame rate).
    bool vsync() const;
    /// True when the context is OpenGL ES.
    bool gles() const;
    /// Presents the back buffer.
    void swap();
    /// Makes this window's GL context current on the calling thread.
    void make_current();
    /// Takes the next pending event; false when none is left.
    bool poll_event(WindowEvent& out);
    /// Sets the title bar text.
    void set_title(const std::string& title);
    /// Starts delivering text_input events (an input field has focus).
    void start_text_input();
    /// Stops delivering text_input events.
    void stop_text_input();
    /// SDL's video driver name, e.g. "x11" or "offscreen".
    std::string video_driver() const;
    /// GL version and renderer, e.g. "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe".
    std::string gl_description() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
