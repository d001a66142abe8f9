#pragma once
// Easing curves: map a tween's linear progress in [0, 1] to its eased progress. Every curve is
// exactly 0 at the start and exactly 1 at the end; the back and elastic curves overshoot between.

namespace kv {

enum class Ease {
    linear,
    in_quad,
    out_quad,  // the default of every tween
    in_out_quad,
    in_cubic,
    out_cubic,
    in_out_cubic,
    in_sine,
    out_sine,
    in_out_sine,
    in_back,
    out_back,
    in_out_back,
    out_bounce,
    out_elastic,
};

/// Eased progress of linear progress t (clamped to [0, 1]).
float ease_progress(Ease e, float t);

}  // namespace kv
