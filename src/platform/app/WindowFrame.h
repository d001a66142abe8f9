#pragma once
// WindowFrame: what the windowed runner draws each frame (step 8 of the frame): the scene's 3D
// pass, then the UI on top. The 3D pass draws into an offscreen framebuffer, at the window's
// size or a fraction of it, copied or scaled up to the window, so the window needs no depth
// buffer (WindowConfig::depth); the UI always draws at the window's full resolution, so text and
// edges stay sharp. It owns the GPU side of both; create it once the window's GL context is
// current, and destroy it before the window.
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace kv {

class RenderSystem;
class SceneTarget;
class WindowUiPass;

class WindowFrame {
public:
    WindowFrame();
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    /// Compiles shaders, loads the font; textures resolve under `asset_root`. A scaled 3D pass
    /// reaches the window filtered, or with `nearest_upscale` as blocks (cheaper on software GL).
    /// At a scale of `hard_shadow_scale` or below, shadow edges are hard: the picture is in
    /// blocks of 2 x 2 pixels or more there, so a soft edge would not show, and it costs.
    Status init(const std::string& asset_root, bool nearest_upscale = false,
                float hard_shadow_scale = 0.0f);
    /// Draws the current world into the window's framebuffer (width x height pixels). It first
    /// waits until the driver has drawn the frame before the previous one: two frames in flight
    /// at most. The driver still draws one frame while the next is stepped and sent, but a
    /// software driver no longer queues frame after frame, each holding its binned commands
    /// (tens of megabytes).
    void render(int width, int height);
    /// The share of the window's width and height the 3D pass draws at, in (0, 1].
    void set_scene_scale(float scale);
    float scene_scale() const { return scale_; }
    /// The 3D pass's size in pixels for a window of width x height at the current scale.
    static int scaled(int size, float scale);
    /// The 3D pass (benchmarks read its counts).
    RenderSystem& scene() { return *scene_; }

private:
    std::unique_ptr<RenderSystem> scene_;
    std::unique_ptr<SceneTarget> target_;
    std::unique_ptr<WindowUiPass> ui_;
    float scale_ = 1.0f;
    float hard_shadow_scale_ = 0.0f;
    void* drawn_[2] = {nullptr,
                       nullptr};  // GLsync after the last two frames' commands, older first
};

}  // namespace kv
