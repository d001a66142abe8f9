#include "platform/render/RenderScale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace kv {

namespace {

// Above this share of the budget the frame is too slow; a step up must leave the predicted
// frame below the second share. The gap between the two is the hysteresis.
constexpr float kTooSlow = 1.05f;
constexpr float kRoomToGrow = 0.8f;
constexpr float kAimBelow = 0.9f;  // a step down aims the typical frame this far under the budget
constexpr int kMaxUpWait = 16;
// A step down must make frames faster than this share of before; machine noise of a few per
// cent must not undo a step that pays, so any gain counts.
constexpr float kMustGain = 1.0f;
constexpr float kFullSize = 0.999f;  // at or above this the 3D pass draws at the window's size

}  // namespace

RenderScaleConfig RenderScaleConfig::from_settings() {
    RenderScaleConfig c;
    c.automatic = Settings::get("render.auto_scale", c.automatic);
    c.min_scale = Settings::get("render.min_scale", c.min_scale);
    c.max_scale = Settings::get("render.max_scale", c.max_scale);
    c.scale = Settings::get("render.scale", c.scale);
    c.target_fps = Settings::get("render.target_fps", c.target_fps);
    const std::string filter = Settings::get<std::string>("render.filter", "nearest");
    if (filter != "linear" && filter != "nearest")
        Log::errorf("settings: render.filter must be \"linear\" or \"nearest\"; using nearest");
    c.nearest = filter != "linear";
    const RenderScaleConfig def;
    auto check = [](const char* name, float& v, float lo, float hi, float fallback) {
        if (std::isfinite(v) && v >= lo && v <= hi) return;
        Log::errorf("settings: render.{} must be between {} and {}; using {}", name, lo, hi,
                    fallback);
        v = fallback;
    };
    check("min_scale", c.min_scale, 0.1f, 1.0f, def.min_scale);
    check("max_scale", c.max_scale, c.min_scale, 1.0f, std::max(def.max_scale, c.min_scale));
    check("scale", c.scale, 0.1f, 1.0f, def.scale);
    check("target_fps", c.target_fps, 10.0f, 240.0f, def.target_fps);
    return c;
}

RenderScale::RenderScale(const RenderScaleConfig& config) : config_(config) {
    config_.window = std::max(config_.window, 1);
    config_.step = std::max(config_.step, 0.01f);
    scale_ = config_.automatic ? clamp(config_.scale) : config_.scale;
    floor_ = config_.min_scale;
    frames_.reserve(size_t(config_.window));
}

float RenderScale::clamp(float s) const {
    return std::clamp(s, config_.min_scale, config_.max_scale);
}

bool RenderScale::add_frame(float seconds) {
    if (!config_.automatic || !(seconds >= 0.0f)) return false;
    frames_.push_back(seconds);
    if (int(frames_.size()) < config_.window) return false;
    // The mean without the slowest frame: one hitch (a scene load) moves nothing, while a
    // driver that queues frames and then stalls on every few is still seen (a median is not).
    const auto slowest = std::max_element(frames_.begin(), frames_.end());
    float sum = 0.0f;
    for (auto f = frames_.begin(); f != frames_.end(); ++f)
        if (f != slowest || frames_.size() == 1) sum += *f;
    const float typical = sum / float(std::max<size_t>(frames_.size() - 1, 1));
    frames_.clear();
    last_typical_ = typical;
    ++windows_since_change_;

    const float budget = 1.0f / config_.target_fps;
    const float before = scale_;
    const bool judging = judging_;
    judging_ = false;
    if (judging && typical >= before_typical_ * kMustGain) {
        if (before_scale_ >= kFullSize && scale_ > config_.min_scale) {
            // Below full size the scaled picture costs the same to draw onto the window at any
            // scale, and may eat what a small step saved: the smallest scale is tried once
            // before scaling is given up.
            scale_ = config_.min_scale;
            judging_ = true;
        } else {
            floor_ = before_scale_;
            scale_ = before_scale_;
        }
    } else if (typical > budget * kTooSlow) {
        // The 3D pass costs about its pixel count, the square of the scale.
        const float fit = scale_ * std::sqrt(budget * kAimBelow / typical);
        const float snapped = std::floor(fit / config_.step + 1e-4f) * config_.step;
        scale_ =
            std::max(clamp(std::min(snapped, scale_ - config_.step)), std::min(floor_, scale_));
        if (scale_ < before) {
            before_scale_ = before;
            before_typical_ = typical;
            judging_ = true;
        }
        // Taking back the step up just made: wait twice as long before the next one.
        if (scale_ < before && last_was_up_ && windows_since_change_ <= 1)
            up_wait_ = std::min(up_wait_ * 2, kMaxUpWait);
    } else if (windows_since_change_ >= up_wait_) {
        const float up = clamp(std::round(scale_ / config_.step + 1.0f) * config_.step);
        const float ratio = up / scale_;
        if (up > scale_ && typical * ratio * ratio < budget * kRoomToGrow) scale_ = up;
    }
    if (scale_ == before) return false;
    last_was_up_ = scale_ > before;
    windows_since_change_ = 0;
    return true;
}

}  // namespace kv
