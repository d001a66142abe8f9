#pragma once
// SceneTarget: an offscreen framebuffer (a colour texture and a depth-only buffer) for drawing
// the 3D pass at or below the window's resolution, then drawn over the window as a rectangle. (A
// framebuffer blit scales the same way, but software GL runs it as a general copy that costs
// more than the 3D pass saved.) Made on first use and remade when the size changes. Use it while
// its GL context is current.
#include <cstdint>
#include <memory>

#include "platform/core/Result.h"

namespace kv {

class GlProgram;

class SceneTarget {
public:
    SceneTarget();
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Compiles the upscaling shader: filtered (smooth), or `nearest` (blocky, and far cheaper
    /// on software GL). The error says why it failed.
    Status init(bool nearest = false);
    /// Binds a width x height framebuffer for drawing; false (nothing bound) if GL refuses it.
    bool bind(int width, int height);
    /// Draws what was drawn, scaled, over framebuffer `target` (0: the window) of width x height
    /// pixels, and leaves `target` bound.
    void present(uint32_t target, int width, int height);
    /// The drawn size (0 x 0 before the first bind).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    std::unique_ptr<GlProgram> program_;
    uint32_t vao_ = 0;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    bool nearest_ = false;
    bool refused_ = false;  // GL would not make one: the 3D pass stays at full size
    int width_ = 0, height_ = 0;
};

}  // namespace kv
