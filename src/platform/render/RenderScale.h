#pragma once
// RenderScale: the fraction of the window's width and height at which the 3D pass draws. It is
// either fixed, or chosen from measured frame times so that the frame keeps its budget: each
// decision looks at the mean of a window of frames less its slowest, so one slow frame moves
// nothing. Too slow
// steps the scale down at once (far enough for the median to fit, by the cost's square law);
// stepping up needs clear headroom at the larger scale, and an up step that has to be taken back
// makes the next one wait longer, so the scale does not swing between two values. A step down
// that does not make frames faster (drawing the scaled picture onto the window can cost as much
// as it saved, on software GL) is taken back, and the scale goes no lower for the run; a first
// step down from full size that does not pay is followed by one to the smallest scale before
// that, since the picture's way onto the window costs the same at any scale below full size.
#include <vector>

namespace kv {

struct RenderScaleConfig {
    bool automatic = true;  // false: `scale` stays as it is
    float scale = 1.0f;  // the fixed scale, or where the automatic choice starts
    float min_scale = 0.5f;
    float max_scale = 1.0f;
    float step = 0.1f;
    float target_fps = 60.0f;
    int window = 30;  // frames per decision
    // The scaled picture reaches the window unfiltered ("filter": "nearest"): on software GL a
    // filtered upscale costs about as much as the smaller 3D pass saves.
    bool nearest = true;

    /// The `render` section of the settings; a bad value logs one line and keeps its default.
    static RenderScaleConfig from_settings();
};

class RenderScale {
public:
    explicit RenderScale(const RenderScaleConfig& config = {});

    /// The current scale, in [min_scale, max_scale] (exactly `scale` when fixed).
    float scale() const { return scale_; }
    /// Feeds one frame's busy time in seconds (its work and present, not a cap's sleep); true
    /// when the scale changed with it.
    bool add_frame(float seconds);
    /// The typical frame time of the last decision's window (seconds; 0 before any).
    float last_typical() const { return last_typical_; }

private:
    float clamp(float s) const;

    RenderScaleConfig config_;
    float scale_ = 1.0f;
    std::vector<float> frames_;
    float last_typical_ = 0.0f;
    float floor_ = 0.0f;  // no step down below this (raised by a step that did not pay)
    float before_scale_ = 0.0f, before_typical_ = 0.0f;  // where the last step down came from
    bool judging_ = false;  // the window after a step down tells whether it paid
    int up_wait_ = 1;  // windows to wait before the next step up
    int windows_since_change_ = 0;
    bool last_was_up_ = false;
};

}  // namespace kv
