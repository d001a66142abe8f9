#pragma once
// The swing's trace events share one way of writing a position.
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/Math.h"

namespace swing_trace {
/// A position rounded to centimetres, as the trace writes it.
inline nlohmann::json where(const Vec3& p) {
    auto r = [](float v) { return std::round(double(v) * 100.0) / 100.0; };
    return nlohmann::json::array({r(p.x), r(p.y), r(p.z)});
}
}  // namespace swing_trace
