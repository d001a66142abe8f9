#pragma once
// WindowUiPass: draws the UI over the 3D pass. It asks the UI module for its draw list
// (UiSystem::build_draw_list) and turns each item into UiBatch calls: sprites, solid and
// rounded panels, filled images and outlined text in DejaVu Sans Bold. World-space canvases
// (bars over racers) are projected through the scene camera.
#include <cstdint>
#include <memory>

#include "platform/core/Result.h"

namespace kv {

class TextureCache;
struct CameraView;

class WindowUiPass {
public:
    /// Images come from `textures`, which must outlive this.
    explicit WindowUiPass(TextureCache& textures);
    ~WindowUiPass();
    WindowUiPass(const WindowUiPass&) = delete;
    WindowUiPass& operator=(const WindowUiPass&) = delete;

    /// Compiles the UI shader and loads the font; a missing font logs one line (no text).
    Status init();
    /// Draws the UI for a width x height window; `camera` places world canvases.
    void draw(int width, int height, const CameraView& camera);
    /// Draw calls made by the last draw() (benchmarks).
    uint32_t draw_calls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
