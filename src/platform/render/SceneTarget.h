#pragma once
// SceneTarget: an offscreen framebuffer (colour and depth) for drawing the 3D pass below the
// window's resolution, then scaled up onto the window with linear filtering. Made on first use
// and remade when the size changes. Use it while its GL context is current.
#include <cstdint>

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    /// Binds a width x height framebuffer for drawing; false (nothing bound) if GL refuses it.
    bool bind(int width, int height);
    /// Scales what was drawn onto framebuffer `target` (0: the window), width x height pixels,
    /// and leaves `target` bound.
    void present(uint32_t target, int width, int height) const;
    /// The drawn size (0 x 0 before the first bind).
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    bool refused_ = false;  // GL would not make one: the 3D pass stays at full size
    int width_ = 0, height_ = 0;
};
