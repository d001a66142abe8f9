#include "platform/app/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool gles = false;
    bool video_inited = false;

    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video_inited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window coordinates (points) to drawable pixels; they differ on high-DPI displays.
    float scale_x() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return w > 0 ? float(dw) / float(w) : 1.0f;
    }
    float scale_y() const {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        return h > 0 ? float(dh) / float(h) : 1.0f;
    }
};

namespace {

void request_context(bool gles) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

Result<std::unique_ptr<Window>> Window::open(const WindowConfig& config) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{fmt::format("cannot start SDL video: {}", SDL_GetError())};
    impl->video_inited = true;

    request_context(config.gles);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!impl->window)
        return Error{fmt::format("cannot open a {}x{} window ({} driver): {}", config.width,
                                 config.height, SDL_GetCurrentVideoDriver(), SDL_GetError())};
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context)
        return Error{fmt::format("cannot create an {} context ({} driver): {}",
                                 config.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core",
                                 SDL_GetCurrentVideoDriver(), SDL_GetError())};
    SDL_GL_MakeCurrent(impl->window, impl->context);
    impl->gles = !epoxy_is_desktop_gl();
    const int need = impl->gles ? 30 : 33;
    if (epoxy_gl_version() < need)
        return Error{fmt::format("the GL context is version {}.{}; {} is needed",
                                 epoxy_gl_version() / 10, epoxy_gl_version() % 10,
                                 impl->gles ? "ES 3.0" : "3.3")};
    impl->vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!config.vsync) SDL_GL_SetSwapInterval(0);
    // Text input stays off until an input field asks for it (SDL starts it by default).
    SDL_StopTextInput();
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::vsync() const {
    return impl_->vsync;
}

bool Window::gles() const {
    return impl_->gles;
}

void Window::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::make_current() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

bool Window::poll_event(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out = WindowEvent{};
        switch (e.type) {
            case SDL_QUIT:
                out.type = WindowEvent::Type::quit;
                return true;
            case SDL_WINDOWEVENT:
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
                out.dx = float(e.motion.xrel) * impl_->scale_x();
                out.dy = float(e.motion.yrel) * impl_->scale_y();
                return true;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                out.type = WindowEvent::Type::wheel;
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
                out.pointer_id = int64_t(e.tfinger.fingerId);
                out.x = e.tfinger.x * float(width());
                out.y = e.tfinger.y * float(height());
                out.dx = e.tfinger.dx * float(width());
                out.dy = e.tfinger.dy * float(height());
                out.button = 1;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type =
                    e.type == SDL_KEYDOWN ? WindowEvent::Type::key_down : WindowEvent::Type::key_up;
                out.key = e.key.keysym.sym;
                out.key_name = SDL_GetKeyName(e.key.keysym.sym);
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
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

void Window::start_text_input() {
    SDL_StartTextInput();
}

void Window::stop_text_input() {
    SDL_StopTextInput();
}

std::string Window::video_driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string Window::gl_description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return fmt::format("{} / {}", version ? version : "?", renderer ? renderer : "?");
}
