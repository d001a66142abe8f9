#pragma once
// WindowFrame: what the windowed runner draws each frame (step 8 of the frame): the scene's 3D
// pass, then the UI on top. It owns the GPU side of both; create it once the window's GL
// context is current, and destroy it before the window.
#include <memory>
#include <string>

#include "platform/core/Result.h"

class RenderSystem;
class WindowUiPass;

class WindowFrame {
public:
    WindowFrame();
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    /// Compiles shaders, loads the font; textures resolve under `asset_root`.
    Status init(const std::string& asset_root);
    /// Draws the current world into the window's framebuffer (width x height pixels).
    void render(int width, int height);
    /// The 3D pass (benchmarks read its counts).
    RenderSystem& scene() { return *scene_; }

private:
    std::unique_ptr<RenderSystem> scene_;
    std::unique_ptr<WindowUiPass> ui_;
};
