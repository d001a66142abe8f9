/*
 * Turns linear progress into eased progress by running the matching tweeny curve from 0 to 1. The
 * result is a fraction, which the tween step multiplies by the distance from start to end value:
 * at t = 0.5 in_quad gives 0.25, so a move from 10 to 20 stands at 12.5.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

namespace kv {

float ease_progress(Ease e, float t) {
    // The ends are pinned so that a tween lands on its end value bit for bit.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a curve added to Ease but not here.
    switch (e) {
        case Ease::linear:
            return t;
        case Ease::in_quad:
            return E::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::out_quad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::in_out_quad:
            return E::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::in_cubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::out_cubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::in_out_cubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::in_sine:
            return E::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::out_sine:
            return E::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::in_out_sine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::in_back:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::out_back:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::in_out_back:
            return E::backInOut.run(t, 0.0f, 1.0f);
        case Ease::out_bounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::out_elastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
    }
    // Reached only when e holds no listed enumerator; progress then stays linear.
    return t;
}

}  // namespace kv
