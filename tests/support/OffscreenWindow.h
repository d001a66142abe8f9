// Pixel tests draw into a hidden 540 x 960 window under SDL's offscreen driver, so they need no
// display server; a caller's own SDL_VIDEODRIVER wins.
#pragma once

#include <cstdlib>
#include <memory>

#include "game/EngineNames.h"
#include "platform/app/Window.h"

/// `gles`: an OpenGL ES 3.0 context, which phones run, instead of desktop GL 3.3 core.
inline Result<std::unique_ptr<kv::Window>> open_offscreen_window(bool gles = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kv::WindowConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.gles = gles;
    return kv::Window::open(cfg);
}
