/*
 * Opens an SDL2 window with an OpenGL or OpenGL ES context and turns SDL's event queue into
 * WindowEvent values. Control enters at Window::open, which loads the library through sdl(),
 * starts the video subsystem, sets the GL attributes, creates the window and its context, and
 * hands the finished Impl to a Window. Those steps depend on one another in that order, and Impl
 * undoes whichever were reached. Sizes and pointer positions leave here in drawable pixels, the
 * unit GL renders in, while SDL reports the mouse in window coordinates.
 */
#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include "platform/core/SharedLibrary.h"

namespace kv {

namespace {
// SDL2 and the X11, Wayland and sound libraries behind it are opened with the first window, not
// at process start: a headless run never opens one, and linking them cost every start several
// ms of binding.
struct Sdl {
    // decltype takes the pointer's type from SDL's header without referring to the function
    // itself, so calls are type-checked yet nothing here has to be linked against SDL.
    decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
    decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
    decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
    decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
    decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
    decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
    decltype(&::SDL_GL_ResetAttributes) GL_ResetAttributes = nullptr;
    decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
    decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
    decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
    decltype(&::SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GetKeyName) GetKeyName = nullptr;
    decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_PollEvent) PollEvent = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_SetWindowTitle) SetWindowTitle = nullptr;
    decltype(&::SDL_StartTextInput) StartTextInput = nullptr;
    decltype(&::SDL_StopTextInput) StopTextInput = nullptr;
    // Window::open tests this before its first call through a pointer; the pointers start out
    // null.
    bool ok = false;
    std::string error;  // why it could not be opened
};

// The static is filled on the first call and kept for the rest of the process, so a failed load is
// remembered and not tried again.
const Sdl& sdl() {
    static const Sdl lib = [] {
        Sdl l;
        SharedLibrary so = SharedLibrary::open("libSDL2-2.0.so.0");
        // The symbol names are plain strings that the compiler cannot match to the members: a new
        // function needs a member above and a bind here under the same name.
        so
            .bind("SDL_CreateWindow", l.CreateWindow)
            .bind("SDL_DestroyWindow", l.DestroyWindow)
            .bind("SDL_GL_CreateContext", l.GL_CreateContext)
            .bind("SDL_GL_DeleteContext", l.GL_DeleteContext)
            .bind("SDL_GL_GetDrawableSize", l.GL_GetDrawableSize)
            .bind("SDL_GL_MakeCurrent", l.GL_MakeCurrent)
            .bind("SDL_GL_ResetAttributes", l.GL_ResetAttributes)
            .bind("SDL_GL_SetAttribute", l.GL_SetAttribute)
            .bind("SDL_GL_SetSwapInterval", l.GL_SetSwapInterval)
            .bind("SDL_GL_SwapWindow", l.GL_SwapWindow)
            .bind("SDL_GetCurrentVideoDriver", l.GetCurrentVideoDriver)
            .bind("SDL_GetError", l.GetError)
            .bind("SDL_GetKeyName", l.GetKeyName)
            .bind("SDL_GetWindowSize", l.GetWindowSize)
            .bind("SDL_InitSubSystem", l.InitSubSystem)
            .bind("SDL_PollEvent", l.PollEvent)
            .bind("SDL_QuitSubSystem", l.QuitSubSystem)
            .bind("SDL_SetWindowTitle", l.SetWindowTitle)
            .bind("SDL_StartTextInput", l.StartTextInput)
            .bind("SDL_StopTextInput", l.StopTextInput);
        l.ok = so.ok();
        l.error = so.error();
        return l;
    }();
    return lib;
}
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool gles = false;
    // Set once InitSubSystem has succeeded, because SDL counts the starts of a subsystem and each
    // quit must match one.
    bool video_inited = false;

    // Runs in the reverse order of creation: the context belongs to the window, and the window
    // needs the video subsystem. The tests let a half-built Impl go too: if creating the context
    // fails, the window is destroyed and video is quit, with no context to delete.
    ~Impl() {
        if (context) sdl().GL_DeleteContext(context);
        if (window) sdl().DestroyWindow(window);
        if (video_inited) sdl().QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window coordinates (points) to drawable pixels; they differ on high-DPI displays.
    float scale_x() const {
        // A window 540 points wide with a drawable of 1080 pixels gives 2.0, so a mouse at x = 100
        // is reported at 200. A width of 0 gives 1.0 instead of a division by zero.
        int w = 0, h = 0, dw = 0, dh = 0;
        sdl().GetWindowSize(window, &w, &h);
        sdl().GL_GetDrawableSize(window, &dw, &dh);
        return w > 0 ? float(dw) / float(w) : 1.0f;
    }
    // The same ratio taken from the heights, with the same fallback.
    float scale_y() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        sdl().GetWindowSize(window, &w, &h);
        sdl().GL_GetDrawableSize(window, &dw, &dh);
        return h > 0 ? float(dh) / float(h) : 1.0f;
    }
};

namespace {

// Must run before CreateWindow, since SDL uses these attributes when it creates the window and the
// context. The reset drops values left by an earlier request.
void request_context(bool gles, bool depth) {
    sdl().GL_ResetAttributes();
    if (gles) {
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl().GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Without depth, both sizes are requested as 0 bits, so the stencil buffer goes with the depth
    // buffer.
    sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because deleting it through the unique_ptr needs its full
// type.
Window::~Window() = default;

// Each early return destroys `impl`, which releases what has been made so far. The error text is
// formatted before that happens, so SDL's message is read before the clean-up calls can change it.
Result<std::unique_ptr<Window>> Window::open(const WindowConfig& config) {
    if (!sdl().ok) return Error{fmt::format("cannot load SDL2: {}", sdl().error)};
    auto impl = std::make_unique<Impl>();
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{fmt::format("cannot start SDL video: {}", sdl().GetError())};
    impl->video_inited = true;

    request_context(config.gles, config.depth);
    // High-DPI is allowed, so config.width and config.height are window coordinates and the
    // drawable may have more pixels than they say.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl->window = sdl().CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!impl->window)
        return Error{fmt::format("cannot open a {}x{} window ({} driver): {}", config.width,
                                 config.height, sdl().GetCurrentVideoDriver(), sdl().GetError())};
    impl->context = sdl().GL_CreateContext(impl->window);
    if (!impl->context)
        return Error{fmt::format("cannot create an {} context ({} driver): {}",
                                 config.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                                 sdl().GetCurrentVideoDriver(), sdl().GetError())};
    // The epoxy queries below read whichever context is current, so this one has to be current
    // first.
    sdl().GL_MakeCurrent(impl->window, impl->context);
    // Taken from the context that was obtained, not from config.gles; the version needed follows
    // from it.
    impl->gles = !epoxy_is_desktop_gl();
    // epoxy gives the version as ten times the major plus the minor number: a desktop 3.1 context
    // gives 31, is below 33 and is refused with "3.1" in the message.
    const int need = impl->gles ? 30 : 33;
    if (epoxy_gl_version() < need)
        return Error{fmt::format("the GL context is version {}.{}; {} is needed",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10,
                                 impl->gles ? "ES 3.0" : "3.3")};
    // True when vsync was asked for and the driver accepted it (SDL returns 0 on success); a
    // refusal is not an error. When it was not asked for, the next line turns it off explicitly.
    impl->vsync = config.vsync && sdl().GL_SetSwapInterval(1) == 0;
    if (!config.vsync) sdl().GL_SetSwapInterval(0);
    // Text input stays off until an input field asks for it (SDL starts it by default).
    sdl().StopTextInput();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Asks SDL on each call, so the result follows a resize or a move to a display with another scale.
int Window::width() const {
    int w = 0, h = 0;
    sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::vsync() const {
    return impl_->vsync;
}

bool Window::gles() const {
    return impl_->gles;
}

void Window::swap() {
    sdl().GL_SwapWindow(impl_->window);
}

void Window::make_current() {
    sdl().GL_MakeCurrent(impl_->window, impl_->context);
}

// Delivers one event per call. Events with no counterpart here are skipped inside the loop, so
// false means that the queue is empty, not that an event was ignored.
bool Window::poll_event(WindowEvent& out) {
    SDL_Event e;
    while (sdl().PollEvent(&e)) {
        // Clears what the caller's last event left, so fields that a case does not set hold their
        // defaults.
        out = WindowEvent{};
        switch (e.type) {
            case SDL_QUIT:
                out.type = WindowEvent::Type::quit;
                return true;
            case SDL_WINDOWEVENT:
                // SDL sends this for size changes by the user and by the program alike. The size
                // is read back through width() and height() because the event itself carries
                // window coordinates.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.type = WindowEvent::Type::resized;
                    out.width = width();
                    out.height = height();
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.type = WindowEvent::Type::focus_lost;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.type = WindowEvent::Type::focus_gained;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    out.type = WindowEvent::Type::minimized;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    out.type = WindowEvent::Type::restored;
                    return true;
                }
                // Leaves the switch, not the loop: other window events are dropped and the next
                // one is read.
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL mirrors touches as mouse events; the finger events already carry them.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::pointer_down
                                                         : WindowEvent::Type::pointer_up;
                out.x = float(e.button.x) * impl_->scale_x();
                out.y = float(e.button.y) * impl_->scale_y();
                out.button = e.button.button;
                return true;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.type = WindowEvent::Type::pointer_move;
                out.x = float(e.motion.x) * impl_->scale_x();
                out.y = float(e.motion.y) * impl_->scale_y();
                // Movement is scaled like the position, so both are in the same unit.
                out.dx = float(e.motion.xrel) * impl_->scale_x();
                out.dy = float(e.motion.yrel) * impl_->scale_y();
                return true;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                out.type = WindowEvent::Type::wheel;
                // The precise values keep the fractions of a step that smooth wheels and touchpads
                // send. They are scroll amounts, not positions, so no pixel scale is applied.
                out.dx = e.wheel.preciseX;
                out.dy = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {  // "natural" scrolling
                    out.dx = -out.dx;
                    out.dy = -out.dy;
                }
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                out.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::pointer_down
                           : e.type == SDL_FINGERUP ? WindowEvent::Type::pointer_up
                                                    : WindowEvent::Type::pointer_move;
                // Finger positions are normalised to the window.
                out.touch = true;
                // Tells fingers that are down at the same time apart.
                out.pointer_id = int64_t(e.tfinger.fingerId);
                // On a drawable 1080 pixels wide, a finger at 0.5 is reported at 540; no high-DPI
                // factor is needed, as width() is in pixels already.
                out.x = e.tfinger.x * float(width());
                out.y = e.tfinger.y * float(height());
                out.dx = e.tfinger.dx * float(width());
                out.dy = e.tfinger.dy * float(height());
                // SDL's number for the left mouse button, so a touch reads as a left press.
                out.button = 1;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type =
                    e.type == SDL_KEYDOWN ? WindowEvent::Type::key_down : WindowEvent::Type::key_up;
                out.key = e.key.keysym.sym;
                // The name comes from the key code, which follows the keyboard layout; InputPump
                // looks keys up by this name.
                out.key_name = sdl().GetKeyName(e.key.keysym.sym);
                // Set for the key-downs that a held key keeps producing, so that a receiver can
                // tell them from a fresh press.
                out.repeat = e.key.repeat != 0;
                return true;
            case SDL_TEXTINPUT:
                out.type = WindowEvent::Type::text_input;
                out.text = e.text.text;
                return true;
            default:
                break;
        }
    }
    return false;
}

void Window::set_title(const std::string& title) {
    sdl().SetWindowTitle(impl_->window, title.c_str());
}

void Window::start_text_input() {
    sdl().StartTextInput();
}

void Window::stop_text_input() {
    sdl().StopTextInput();
}

std::string Window::video_driver() const {
    const char* d = sdl().GetCurrentVideoDriver();
    // SDL returns null when no video driver is running, and a std::string must not be built from
    // null.
    return d ? d : "";
}

std::string Window::gl_description() const {
    // Needs a current GL context: without one glGetString can return null, which is shown as "?".
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return fmt::format("{} / {}", version ? version : "?", renderer ? renderer : "?");
}

}  // namespace kv
