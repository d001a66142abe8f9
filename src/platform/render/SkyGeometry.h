#pragma once
// The sky behind the scene: a gradient over the screen, coloured per vertex on the CPU.
//
// Below the horizon the gradient reaches the flat `SkyGradient::ground` colour a little way
// down; the frame is cleared to that colour, so only the rows of the screen where the colour
// still changes are drawn. With the race camera looking down that is a band at the top, a
// quarter of the screen, where a full-screen pass would cost as much as the whole course on
// software GL.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace kv {

struct SkyVertex {
    Vec2 ndc;  // screen position, -1..1; drawn at the far plane
    Vec3 color;
};

namespace sky {

constexpr int kColumns = 4;  // the gradient also changes across the screen when it is wide
constexpr int kRows = 32;
constexpr float kGroundFade = 4.0f;  // 1 / how far below the horizon (in sine) ground is reached

/// The sky's colour for a view direction whose unit vector has this y (-1 down .. 1 up).
Vec3 color(const SkyGradient& sky, float height);

/// Appends the triangles of the rows that differ from `sky.ground` (six vertices per cell).
void build(const Mat4& inverse_view_proj, const SkyGradient& sky, std::vector<SkyVertex>& out);

}  // namespace sky

}  // namespace kv
